#include "platform/json/JSONTreeReader.h"

#include <QByteArrayView>
#include <QHash>
#include <QRegularExpression>

#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Json = JSONItem::Json;
// The members of an object as the list under the library's ordered map: the
// list takes a member without the map's search for its name, which would
// make an object of n members cost n².
using MemberList = Json::object_t::Container;
// The members of an object while it is open. The map's own list holds its
// names const, so it copies its members, subtrees and all, each time it
// grows; this list moves them, and an object whose first member is large
// costs its size once, however deep it sits.
using OpenMembers = std::vector<std::pair<std::string, Json>>;

// Objects up to this many members compare their names pair by pair, which
// spares the small objects that make up most replies a hash table each.
constexpr std::size_t kPairwiseNameCheckLimit = 8;

// nlohmann's messages start with an id such as "[json.exception.parse_error.101] ".
QString readableMessage(const nlohmann::json::exception &error)
{
    static const QRegularExpression idPrefix(QStringLiteral("^\\[json\\.exception\\.[^\\]]*\\]\\s*"));
    return QString::fromUtf8(error.what()).remove(idPrefix);
}

// A member whose name an earlier member of the object has.
struct RepeatedName {
    std::size_t place;
    std::size_t firstPlace;
};

// The repeats in the order of the members. QHash seeds its hash anew in each
// process, so a sender cannot choose names that all fall together.
std::vector<RepeatedName> repeatedNames(const OpenMembers &members)
{
    std::vector<RepeatedName> repeats;
    if (members.size() <= kPairwiseNameCheckLimit) {
        for (std::size_t place = 1; place < members.size(); ++place) {
            for (std::size_t earlier = 0; earlier < place; ++earlier) {
                if (members[earlier].first == members[place].first) {
                    repeats.push_back({place, earlier});
                    break;
                }
            }
        }
        return repeats;
    }
    QHash<QByteArrayView, std::size_t> firstPlaceOf;
    firstPlaceOf.reserve(static_cast<qsizetype>(members.size()));
    for (std::size_t place = 0; place < members.size(); ++place) {
        const std::string &name = members[place].first;
        const QByteArrayView key(name.data(), static_cast<qsizetype>(name.size()));
        const auto first = firstPlaceOf.constFind(key);
        if (first == firstPlaceOf.cend())
            firstPlaceOf.insert(key, place);
        else
            repeats.push_back({place, *first});
    }
    return repeats;
}

// Each name given more than once keeps the place of its first member and the
// value of its last, as the library's own tree builder leaves it.
void mergeRepeatedNames(OpenMembers &members)
{
    const std::vector<RepeatedName> repeats = repeatedNames(members);
    if (repeats.empty())
        return;
    std::vector<bool> mergedAway(members.size());
    for (const RepeatedName &repeat : repeats) {
        members[repeat.firstPlace].second = std::move(members[repeat.place].second);
        mergedAway[repeat.place] = true;
    }
    std::size_t kept = 0;
    for (std::size_t place = 0; place < members.size(); ++place) {
        if (mergedAway[place])
            continue;
        if (kept != place)
            members[kept] = std::move(members[place]);
        ++kept;
    }
    members.resize(kept);
}

// Gives a closing object its members, each moved once into a list of the
// right size.
void closeObject(Json &object, OpenMembers &members)
{
    mergeRepeatedNames(members);
    MemberList &list = object.get_ref<Json::object_t &>();
    list.reserve(members.size());
    for (auto &[name, value] : members)
        list.emplace_back(std::move(name), std::move(value));
}

// Builds the tree from the parser's events. A value goes to the end of the
// innermost open container; for an object, into the member its name added.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    Json takeTree() { return std::move(m_root); }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t &) override { return add(value); }
    bool string(string_t &value) override { return add(value); }
    bool binary(binary_t &value) override { return add(value); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t &name) override
    {
        m_open.back().members.emplace_back(name, nullptr);
        return true;
    }
    bool end_object() override
    {
        OpenContainer &object = m_open.back();
        closeObject(*object.container, object.members);
        m_open.pop_back();
        return true;
    }

    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override
    {
        m_open.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const Json::exception &error) override
    {
        throw JSONException(readableMessage(error));
    }

private:
    // An array takes its elements at once; an object gathers its members
    // aside until it closes. The list of open containers may grow and move
    // these records, but never the members they hold, where inner containers
    // stay open.
    struct OpenContainer {
        Json *container;
        OpenMembers members;
    };

    Json &place(Json value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return m_root;
        }
        OpenContainer &innermost = m_open.back();
        if (innermost.container->is_array()) {
            auto &elements = innermost.container->get_ref<Json::array_t &>();
            elements.push_back(std::move(value));
            return elements.back();
        }
        Json &member = innermost.members.back().second;
        member = std::move(value);
        return member;
    }

    bool add(Json value)
    {
        place(std::move(value));
        return true;
    }

    // Refused before the tree gets any deeper: copying, writing and reading
    // the tree recurse once per level.
    bool open(Json container)
    {
        if (m_open.size() >= static_cast<std::size_t>(JSONItem::kMaxNestingDepth))
            throw JSONException(QStringLiteral("JSON nested deeper than %1 levels").arg(JSONItem::kMaxNestingDepth));
        // A container's place stays put while it is open: its parent takes no
        // other value until it closes.
        m_open.push_back({&place(std::move(container)), {}});
        return true;
    }

    Json m_root;
    std::vector<OpenContainer> m_open;
};

} // namespace

JSONItem::Json readJsonTree(const std::string &text)
{
    // The parser reports every fault of the text to the builder, which
    // raises it.
    TreeBuilder builder;
    Json::sax_parse(text, &builder);
    return builder.takeTree();
}

} // namespace platform
