/*
 * Wraps one nlohmann ordered_json value and puts the library's calls behind checks that raise this
 * module's exceptions. parse() trims the text, refuses a NUL and hands the rest to readJsonTree(),
 * which builds the tree and enforces the nesting limit. Member and element calls first check the
 * kind of the held value. A null or an empty object both count as empty: setValue() fills either
 * as an object, and add() or insert() first turns either into an array. ToString() walks the tree
 * through writeCompact() so that non-integer numbers keep the decimal form of decimalText().
 */
#include "platform/json/JSONItem.h"

#include "platform/base/Text.h"
#include "platform/json/JSONTreeReader.h"

#include <limits>

namespace platform {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString describe(const JSONItem::Json &value)
{
    return QString::fromUtf8(value.type_name());
}

// Recurses once per level of nesting, and parse() caps that depth. Object members come out in
// their stored order, with no spaces anywhere.
void writeCompact(const JSONItem::Json &value, std::string &out)
{
    using Json = JSONItem::Json;
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (member != value.begin())
                out += ',';
            // A name is written as a JSON string; error_handler_t::replace writes invalid UTF-8 as
            // U+FFFD instead of throwing.
            out += Json(member.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ':';
            writeCompact(member.value(), out);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        for (auto element = value.begin(); element != value.end(); ++element) {
            if (element != value.begin())
                out += ',';
            writeCompact(*element, out);
        }
        out += ']';
        break;
    }
    // Floats only: integers, signed or unsigned, fall to the default and are written as the
    // library writes them.
    case Json::value_t::number_float:
        out += decimalText(value.get<double>()).toStdString();
        break;
    default:
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        break;
    }
}

} // namespace

JSONItem::JSONItem() : m_value(Json::object()) {}
JSONItem::JSONItem(const QString &text) : m_value(utf8(text)) {}
JSONItem::JSONItem(const char *text) : m_value(std::string(text)) {}
JSONItem::JSONItem(bool value) : m_value(value) {}
JSONItem::JSONItem(int value) : m_value(value) {}
JSONItem::JSONItem(qint64 value) : m_value(value) {}
JSONItem::JSONItem(double value) : m_value(value) {}
JSONItem::JSONItem(std::nullptr_t) : m_value(nullptr) {}
JSONItem::JSONItem(Json value) : m_value(std::move(value)) {}

JSONItem JSONItem::parse(const QString &text)
{
    const QString trimmed = trim(text);
    // A text of only whitespace gives the same empty object as the default constructor.
    if (trimmed.isEmpty())
        return JSONItem();
    // The parser takes a NUL for the end of the text and would accept
    // whatever came before it.
    if (trimmed.contains(QChar(0)))
        throw JSONException(QStringLiteral("JSON text holds a NUL character"));
    return JSONItem(readJsonTree(utf8(trimmed)));
}

bool JSONItem::isInteger() const
{
    // An unsigned value above the signed maximum, such as 9223372036854775808, is not counted,
    // because integerValue() could not read it exactly.
    if (m_value.is_number_unsigned())
        return m_value.get<quint64>() <= static_cast<quint64>(std::numeric_limits<qint64>::max());
    return m_value.is_number_integer();
}

int JSONItem::Count() const
{
    if (m_value.is_object() || m_value.is_array())
        return static_cast<int>(m_value.size());
    return 0;
}

bool JSONItem::hasKey(const QString &name) const
{
    // An item with no value reports no members, so Value() raises KeyNotFoundException on it and
    // Lookup() gives the default.
    if (m_value.is_null())
        return false;
    if (m_value.is_array())
        throw JSONException(QStringLiteral("An array has no member \"%1\"").arg(name));
    if (!m_value.is_object())
        throw TypeMismatchException(QStringLiteral("A %1 has no member \"%2\"").arg(describe(m_value), name));
    return m_value.contains(utf8(name));
}

JSONItem JSONItem::Value(const QString &name) const
{
    if (!hasKey(name))
        throw KeyNotFoundException(QStringLiteral("No member \"%1\"").arg(name));
    return JSONItem(m_value.at(utf8(name)));
}

JSONItem JSONItem::Lookup(const QString &name, const JSONItem &defaultValue) const
{
    return hasKey(name) ? JSONItem(m_value.at(utf8(name))) : defaultValue;
}

void JSONItem::setValue(const QString &name, const JSONItem &value)
{
    if (m_value.is_array())
        throw JSONException(QStringLiteral("Cannot set member \"%1\" of an array").arg(name));
    if (!m_value.is_null() && !m_value.is_object())
        throw TypeMismatchException(QStringLiteral("A %1 has no members").arg(describe(m_value)));
    // On a null value, operator[] first makes it an object, so setValue() on an item left by
    // removeAll() works.
    m_value[utf8(name)] = value.m_value;
}

void JSONItem::requireArrayForElements(const char *operation)
{
    // The two empty forms become an empty array before anything is added; an array is left as it
    // is.
    if (m_value.is_null() || (m_value.is_object() && m_value.empty()))
        m_value = Json::array();
    if (m_value.is_object())
        throw JSONException(QStringLiteral("Cannot %1 an element of an object with members").arg(QLatin1String(operation)));
    if (!m_value.is_array())
        throw TypeMismatchException(QStringLiteral("A %1 has no elements").arg(describe(m_value)));
}

JSONItem JSONItem::ChildAt(int index) const
{
    if (m_value.is_object() && !m_value.empty())
        throw JSONException(QStringLiteral("Cannot read element %1 of an object with members").arg(index));
    if (!m_value.is_array() && !m_value.is_object() && !m_value.is_null())
        throw TypeMismatchException(QStringLiteral("A %1 has no elements").arg(describe(m_value)));
    // A null or an empty object counts 0 here, so any index raises OutOfBoundsException.
    if (index < 0 || index >= Count())
        throw OutOfBoundsException(QStringLiteral("Element %1 is out of bounds (%2 elements)").arg(index).arg(Count()));
    return JSONItem(m_value.at(static_cast<size_t>(index)));
}

void JSONItem::add(const JSONItem &value)
{
    requireArrayForElements("add");
    m_value.push_back(value.m_value);
}

void JSONItem::insert(int index, const JSONItem &value)
{
    requireArrayForElements("insert");
    // An index equal to the count appends: with 3 elements, 3 adds at the end and 4 raises.
    if (index < 0 || index > Count())
        throw OutOfBoundsException(QStringLiteral("Cannot insert at %1 (%2 elements)").arg(index).arg(Count()));
    m_value.insert(m_value.begin() + index, value.m_value);
}

void JSONItem::removeAll()
{
    // Null is the form with no value: Count() gives 0 and hasKey() gives false.
    m_value = nullptr;
}

QString JSONItem::stringValue() const
{
    if (m_value.is_null())
        return QString();
    if (!m_value.is_string())
        throw TypeMismatchException(QStringLiteral("Expected text, found %1").arg(describe(m_value)));
    return QString::fromStdString(m_value.get_ref<const std::string &>());
}

qint64 JSONItem::integerValue() const
{
    // Floats pass this check as well; isInteger() tells callers whether the read is exact.
    if (!m_value.is_number())
        throw TypeMismatchException(QStringLiteral("Expected a number, found %1").arg(describe(m_value)));
    return m_value.get<qint64>();
}

QString JSONItem::ToString() const
{
    std::string out;
    writeCompact(m_value, out);
    return QString::fromStdString(out);
}

} // namespace platform
