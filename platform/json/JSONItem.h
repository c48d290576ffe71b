#pragma once

#include "platform/base/Exceptions.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace platform {

// The JSON error: text that is not JSON, or an item of the wrong shape for
// the call (a member by name from an array, an element by index from an
// object with members).
class JSONException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A member read by name that the object does not have.
class KeyNotFoundException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An element index outside the array.
class OutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A value read as a kind it is not (an object as text, a member of a number).
class TypeMismatchException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// One JSON value: an object or an array, or a plain value read out of one.
// Members keep the order they were added or parsed in.
//
// A new item is an empty object; removeAll() leaves it with no value at all.
// Both empty forms count 0 entries, and adding or inserting an element into
// either turns the item into an array.
class JSONItem {
public:
    using Json = nlohmann::ordered_json;

    // The deepest nesting of objects and arrays that parse() accepts. Copying,
    // writing and reading an item recurse once per level, so text from outside
    // must not decide how deep that goes; real replies nest a handful of levels.
    static constexpr int kMaxNestingDepth = 256;

    JSONItem();
    JSONItem(const QString &text);
    JSONItem(const char *text);
    JSONItem(bool value);
    JSONItem(int value);
    JSONItem(qint64 value);
    JSONItem(double value);
    JSONItem(std::nullptr_t);
    explicit JSONItem(Json value);

    // Parses JSON text. Surrounding whitespace is ignored and an empty text
    // gives an empty object; anything else that is not JSON, or that nests
    // deeper than kMaxNestingDepth, raises JSONException. A NUL character is
    // never part of JSON text, even after a complete value. A member name
    // given twice keeps its first place and takes its last value. The time
    // grows in proportion to the text, whatever its shape.
    static JSONItem parse(const QString &text);

    bool IsNull() const { return m_value.is_null(); }
    bool isObject() const { return m_value.is_object(); }
    bool isArray() const { return m_value.is_array(); }
    bool isString() const { return m_value.is_string(); }
    // An integer that integerValue() reads exactly: one in the 64-bit signed range.
    bool isInteger() const;

    // Members of an object or elements of an array; 0 for any other value.
    int Count() const;

    // Members by name. An array raises JSONException, a plain value
    // TypeMismatchException; an item with no value has no members.
    bool hasKey(const QString &name) const;
    JSONItem Value(const QString &name) const; // KeyNotFoundException when missing
    JSONItem Lookup(const QString &name, const JSONItem &defaultValue) const;
    void setValue(const QString &name, const JSONItem &value);

    // Elements by index. An object with members raises JSONException, an
    // index outside the array OutOfBoundsException.
    JSONItem ChildAt(int index) const;
    void add(const JSONItem &value);
    void insert(int index, const JSONItem &value);

    void removeAll();

    // Plain values. stringValue() reads no value as the empty text; a value
    // of another kind raises TypeMismatchException.
    QString stringValue() const;
    qint64 integerValue() const;

    // The compact one-line text form. Numbers that are not integers are
    // written in the decimal form of decimalText(): never with an exponent.
    QString ToString() const;

private:
    void requireArrayForElements(const char *operation);

    Json m_value;
};

} // namespace platform
