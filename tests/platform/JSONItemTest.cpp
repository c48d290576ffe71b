/*
 * Checks platform::JSONItem's behaviour: its two empty forms, compact text output, parsing, the
 * exception thrown for each misuse, the nesting-depth limit and Lookup with a default. Most tests
 * build a table of cases and loop over it, naming each case with SCOPED_TRACE or a streamed name
 * so a failure shows which row broke. outcome() turns a thrown exception into a Raises value, so
 * one expectation can cover both throwing and non-throwing calls.
 */
#include "platform/JSONItem.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using platform::JSONItem;

namespace {

JSONItem emptiedItem()
{
    // Adding one element and then removing all of it gives the second empty form, which the tests
    // expect to print as "null" rather than the fresh item's "{}".
    JSONItem item;
    item.Add(1);
    item.RemoveAll();
    return item;
}

TEST(JSONItemTest, BothEmptyFormsCountNothingAndBecomeAnArray)
{
    const JSONItem fresh;
    const JSONItem emptied = emptiedItem();
    EXPECT_EQ(fresh.ToString(), QStringLiteral("{}"));
    EXPECT_EQ(emptied.ToString(), QStringLiteral("null"));

    // Each form is copied before it is changed, so the second loop pass still starts from an
    // unchanged item. Add, or Insert at index 0, must turn either form into an array. Inserting
    // "b" and then "a" at 0 gives ["a","b"].
    for (const JSONItem &empty : {fresh, emptied}) {
        SCOPED_TRACE(empty.ToString().toStdString());
        EXPECT_EQ(empty.Count(), 0);
        JSONItem added = empty;
        added.Add(QStringLiteral("a"));
        JSONItem inserted = empty;
        inserted.Insert(0, QStringLiteral("b"));
        inserted.Insert(0, QStringLiteral("a"));
        EXPECT_EQ(added.ToString(), QStringLiteral(R"(["a"])"));
        EXPECT_EQ(inserted.ToString(), QStringLiteral(R"(["a","b"])"));
    }
}

TEST(JSONItemTest, CompactTextKeepsMemberOrderAndWritesDecimals)
{
    JSONItem list;
    // The expected text writes this sum as 0.3.
    list.Add(0.1 + 0.2);
    list.Add(true);
    list.Add(nullptr);
    JSONItem item;
    // Members are expected in insertion order, not sorted, so "zeta" comes before "alpha". The
    // double 1.0 keeps its ".0", but the integer 1 does not.
    item.SetValue(QStringLiteral("zeta"), 1);
    item.SetValue(QStringLiteral("alpha"), 1.0);
    item.SetValue(QStringLiteral("text"), QStringLiteral("say \"hé\"\n/"));
    item.SetValue(QStringLiteral("list"), list);

    const QString text = QStringLiteral(R"({"zeta":1,"alpha":1.0,"text":"say \"hé\"\n/","list":[0.3,true,null]})");
    EXPECT_EQ(item.ToString(), text);
    // Parsing the expected text and printing it again must give the same string back.
    EXPECT_EQ(JSONItem::Parse(text).ToString(), text);
}

TEST(JSONItemTest, ParseIgnoresSurroundingWhitespaceAndReadsEmptyTextAsAnEmptyObject)
{
    EXPECT_EQ(JSONItem::Parse(QStringLiteral(" \n\t[1, 2]\r\n ")).ToString(), QStringLiteral("[1,2]"));
    // A null QString and a whitespace-only string must both parse to an object with no members.
    for (const QString &empty : {QString(), QStringLiteral(" \r\n\t ")}) {
        const JSONItem item = JSONItem::Parse(empty);
        EXPECT_TRUE(item.IsObject());
        EXPECT_EQ(item.Count(), 0);
    }
}

enum class Raises { Nothing, JSONError, KeyNotFound, OutOfBounds };

struct ShapeCase {
    const char *name;
    std::function<void()> call;
    Raises raises;
};

// Only the three platform exception types are mapped. Any other exception leaves this function and
// fails the test.
Raises outcome(const std::function<void()> &call)
{
    try {
        call();
    } catch (const platform::JSONException &) {
        return Raises::JSONError;
    } catch (const platform::KeyNotFoundException &) {
        return Raises::KeyNotFound;
    } catch (const platform::OutOfBoundsException &) {
        return Raises::OutOfBounds;
    }
    return Raises::Nothing;
}

TEST(JSONItemTest, WrongShapesRaiseTheJsonErrorAndMissingEntriesTheirOwn)
{
    const JSONItem array = JSONItem::Parse(QStringLiteral("[1]"));
    const JSONItem object = JSONItem::Parse(QStringLiteral(R"({"a":1})"));
    // A call on the wrong kind of item throws JSONException. A missing member throws
    // KeyNotFoundException, and an index past the end throws OutOfBoundsException. An emptied item
    // reports a missing key rather than a shape error, and Lookup of a missing member throws
    // nothing.
    const std::vector<ShapeCase> cases{
        {"not JSON", [] { JSONItem::Parse(QStringLiteral("<html>")); }, Raises::JSONError},
        {"cut-off JSON", [] { JSONItem::Parse(QStringLiteral(R"({"a":)")); }, Raises::JSONError},
        {"NUL after JSON", [] { JSONItem::Parse(QStringLiteral(R"({"a":1})") + QChar(0) + u'x'); }, Raises::JSONError},
        {"member of an array", [&] { array.Value(QStringLiteral("a")); }, Raises::JSONError},
        {"lookup in an array", [&] { array.Lookup(QStringLiteral("a"), 0); }, Raises::JSONError},
        {"element of an object with members", [&] { object.ChildAt(0); }, Raises::JSONError},
        {"add to an object with members", [&] { JSONItem(object).Add(2); }, Raises::JSONError},
        {"missing member", [&] { object.Value(QStringLiteral("b")); }, Raises::KeyNotFound},
        {"member of an empty item", [] { emptiedItem().Value(QStringLiteral("a")); }, Raises::KeyNotFound},
        {"element past the end", [&] { array.ChildAt(1); }, Raises::OutOfBounds},
        {"element of a new item", [] { JSONItem().ChildAt(0); }, Raises::OutOfBounds},
        {"lookup of a missing member", [&] { object.Lookup(QStringLiteral("b"), 0); }, Raises::Nothing},
    };
    for (const ShapeCase &shape : cases)
        EXPECT_EQ(outcome(shape.call), shape.raises) << shape.name;
}

// `depth` nested arrays, or objects when `open` is "{\"a\":", with an
// integer at the bottom, between the given text before and after.
QString nested(int depth, const QString &open, const QString &close, const QString &before = {},
               const QString &after = {})
{
    // For example, depth 2 with "[" and "]" gives "[[0]]". With the object opener it gives
    // {"a":{"a":0}}.
    return before + open.repeated(depth) + u'0' + close.repeated(depth) + after;
}

TEST(JSONItemTest, NestingBeyondTheLimitIsRefusedWithoutExhaustingTheStack)
{
    const int limit = JSONItem::kMaxNestingDepth;
    const QString arrays = QStringLiteral("["), arraysEnd = QStringLiteral("]");
    const QString objects = QStringLiteral(R"({"a":)"), objectsEnd = QStringLiteral("}");
    struct DepthCase {
        const char *name;
        QString text;
        bool accepted;
    };
    // Exactly kMaxNestingDepth levels must be accepted, and one more level refused. The
    // 100000-deep case is wrapped in an object with a later member "b", so the parser must refuse
    // it partway through the text.
    const std::vector<DepthCase> cases{
        {"arrays at the limit", nested(limit, arrays, arraysEnd), true},
        {"objects at the limit", nested(limit, objects, objectsEnd), true},
        {"arrays one past the limit", nested(limit + 1, arrays, arraysEnd), false},
        {"objects one past the limit", nested(limit + 1, objects, objectsEnd), false},
        {"arrays 100000 deep inside an object",
         nested(100000, arrays, arraysEnd, QStringLiteral(R"({"a":)"), QStringLiteral(R"(,"b":0})")), false},
    };
    for (const DepthCase &depth : cases) {
        SCOPED_TRACE(depth.name);
        // Accepted texts must print back unchanged. Refused ones must throw JSONException.
        if (depth.accepted)
            EXPECT_EQ(JSONItem::Parse(depth.text).ToString(), depth.text);
        else
            EXPECT_THROW(JSONItem::Parse(depth.text), platform::JSONException);
    }
}

TEST(JSONItemTest, LookupGivesTheMemberOrTheDefault)
{
    const JSONItem object = JSONItem::Parse(QStringLiteral(R"({"role":"assistant","content":null})"));
    EXPECT_EQ(object.Lookup(QStringLiteral("role"), QString()).StringValue(), QStringLiteral("assistant"));
    EXPECT_EQ(object.Lookup(QStringLiteral("name"), QStringLiteral("none")).StringValue(), QStringLiteral("none"));
    // A member that exists but holds null counts as present, so the default "none" is not used.
    // StringValue of that null member is an empty QString.
    EXPECT_EQ(object.Lookup(QStringLiteral("content"), QStringLiteral("none")).StringValue(), QString());
}

} // namespace
