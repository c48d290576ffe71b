#include "platform/json/JSONItem.h"

#include "AddressSanitizer.h"
#include "DeepReply.h"
#include "QtPrinters.h"
#include "TimeAgainstDeadline.h"
#include "TimedInChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>

using platform::JSONItem;
using namespace std::chrono_literals;

namespace {

JSONItem emptiedItem()
{
    JSONItem item;
    item.add(1);
    item.removeAll();
    return item;
}

TEST(JSONItemTest, BothEmptyFormsCountNothingAndBecomeAnArray)
{
    const JSONItem fresh;
    const JSONItem emptied = emptiedItem();
    EXPECT_EQ(fresh.ToString(), QStringLiteral("{}"));
    EXPECT_EQ(emptied.ToString(), QStringLiteral("null"));

    for (const JSONItem &empty : {fresh, emptied}) {
        SCOPED_TRACE(empty.ToString().toStdString());
        EXPECT_EQ(empty.Count(), 0);
        JSONItem added = empty;
        added.add(QStringLiteral("a"));
        JSONItem inserted = empty;
        inserted.insert(0, QStringLiteral("b"));
        inserted.insert(0, QStringLiteral("a"));
        EXPECT_EQ(added.ToString(), QStringLiteral(R"(["a"])"));
        EXPECT_EQ(inserted.ToString(), QStringLiteral(R"(["a","b"])"));
    }
}

TEST(JSONItemTest, CompactTextKeepsMemberOrderAndWritesDecimals)
{
    JSONItem list;
    list.add(0.1 + 0.2);
    list.add(true);
    list.add(nullptr);
    JSONItem item;
    item.setValue(QStringLiteral("zeta"), 1);
    item.setValue(QStringLiteral("alpha"), 1.0);
    item.setValue(QStringLiteral("text"), QStringLiteral("say \"hé\"\n/"));
    item.setValue(QStringLiteral("list"), list);

    const QString text = QStringLiteral(R"({"zeta":1,"alpha":1.0,"text":"say \"hé\"\n/","list":[0.3,true,null]})");
    EXPECT_EQ(item.ToString(), text);
    EXPECT_EQ(JSONItem::parse(text).ToString(), text);
}

TEST(JSONItemTest, ParseIgnoresSurroundingWhitespaceAndReadsEmptyTextAsAnEmptyObject)
{
    EXPECT_EQ(JSONItem::parse(QStringLiteral(" \n\t[1, 2]\r\n ")).ToString(), QStringLiteral("[1,2]"));
    for (const QString &empty : {QString(), QStringLiteral(" \r\n\t ")}) {
        const JSONItem item = JSONItem::parse(empty);
        EXPECT_TRUE(item.isObject());
        EXPECT_EQ(item.Count(), 0);
    }
}

enum class Raises { Nothing, JSONError, KeyNotFound, OutOfBounds };

struct ShapeCase {
    const char *name;
    std::function<void()> call;
    Raises raises;
};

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
    const JSONItem array = JSONItem::parse(QStringLiteral("[1]"));
    const JSONItem object = JSONItem::parse(QStringLiteral(R"({"a":1})"));
    const std::vector<ShapeCase> cases{
        {"not JSON", [] { JSONItem::parse(QStringLiteral("<html>")); }, Raises::JSONError},
        {"cut-off JSON", [] { JSONItem::parse(QStringLiteral(R"({"a":)")); }, Raises::JSONError},
        {"NUL after JSON", [] { JSONItem::parse(QStringLiteral(R"({"a":1})") + QChar(0) + u'x'); }, Raises::JSONError},
        {"member of an array", [&] { array.Value(QStringLiteral("a")); }, Raises::JSONError},
        {"lookup in an array", [&] { array.Lookup(QStringLiteral("a"), 0); }, Raises::JSONError},
        {"element of an object with members", [&] { object.ChildAt(0); }, Raises::JSONError},
        {"add to an object with members", [&] { JSONItem(object).add(2); }, Raises::JSONError},
        {"missing member", [&] { object.Value(QStringLiteral("b")); }, Raises::KeyNotFound},
        {"member of an empty item", [] { emptiedItem().Value(QStringLiteral("a")); }, Raises::KeyNotFound},
        {"element past the end", [&] { array.ChildAt(1); }, Raises::OutOfBounds},
        {"element of a new item", [] { JSONItem().ChildAt(0); }, Raises::OutOfBounds},
        {"lookup of a missing member", [&] { object.Lookup(QStringLiteral("b"), 0); }, Raises::Nothing},
    };
    for (const ShapeCase &shape : cases)
        EXPECT_EQ(outcome(shape.call), shape.raises) << shape.name;
}

// The members "m<from>" … "m<to - 1>", each holding its number plus `offset`.
QString numberedMembers(int from, int to, int offset = 0)
{
    QStringList members;
    for (int i = from; i < to; ++i)
        members << QStringLiteral(R"("m%1":%2)").arg(i).arg(i + offset);
    return members.join(u',');
}

// Objects of more than a few members find repeated names another way than
// small ones, so both sizes are here.
TEST(JSONItemTest, ANameGivenTwiceKeepsItsFirstPlaceAndTakesItsLastValue)
{
    struct RepeatCase {
        const char *name;
        QString text;
        QString read;
    };
    const std::vector<RepeatCase> cases{
        {"twice", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {"three times, values of each kind", R"({"a":1,"a":[2],"b":0,"a":{"c":3}})", R"({"a":{"c":3},"b":0})"},
        {"the empty name", R"({"":1,"":2})", R"({"":2})"},
        {"inside objects that repeat too", R"({"x":{"k":1,"k":2},"y":0,"x":{"k":3,"j":4,"k":5}})",
         R"({"x":{"k":5,"j":4},"y":0})"},
        {"in one object of an array", R"([{"a":1,"a":2},{"a":3}])", R"([{"a":2},{"a":3}])"},
        {"many members, the first and a middle one repeated",
         u'{' + numberedMembers(0, 12) + QStringLiteral(R"(,"m3":"three","m0":"zero"})"),
         QStringLiteral(R"({"m0":"zero",)") + numberedMembers(1, 3) + QStringLiteral(R"(,"m3":"three",)")
             + numberedMembers(4, 12) + u'}'},
        {"many members, each repeated", u'{' + numberedMembers(0, 10) + u',' + numberedMembers(0, 10, 100) + u'}',
         u'{' + numberedMembers(0, 10, 100) + u'}'},
    };
    for (const RepeatCase &repeat : cases) {
        SCOPED_TRACE(repeat.name);
        const JSONItem item = JSONItem::parse(repeat.text);
        EXPECT_EQ(item.ToString(), repeat.read);
    }
}

// `depth` nested arrays, or objects when `open` is "{\"a\":", with an
// integer at the bottom, between the given text before and after.
QString nested(int depth, const QString &open, const QString &close, const QString &before = {},
               const QString &after = {})
{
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
        if (depth.accepted)
            EXPECT_EQ(JSONItem::parse(depth.text).ToString(), depth.text);
        else
            EXPECT_THROW(JSONItem::parse(depth.text), platform::JSONException);
    }
}

TEST(JSONItemTest, LookupGivesTheMemberOrTheDefault)
{
    const JSONItem object = JSONItem::parse(QStringLiteral(R"({"role":"assistant","content":null})"));
    EXPECT_EQ(object.Lookup(QStringLiteral("role"), QString()).stringValue(), QStringLiteral("assistant"));
    EXPECT_EQ(object.Lookup(QStringLiteral("name"), QStringLiteral("none")).stringValue(), QStringLiteral("none"));
    EXPECT_EQ(object.Lookup(QStringLiteral("content"), QStringLiteral("none")).stringValue(), QString());
}

// A text of about `length` characters: `open`, the items `item` gives for
// 0, 1, … separated by commas, and `close`.
struct TextShape {
    const char *name;
    QString open;
    std::function<QString(int)> item;
    QString close;

    QString text(qsizetype length) const
    {
        QString text = open;
        text.reserve(length + 2000);
        for (int i = 0; text.size() < length - close.size(); ++i)
            text += (i == 0 ? QString() : QStringLiteral(",")) + item(i);
        return text + close;
    }
};

void PrintTo(const TextShape &shape, std::ostream *out)
{
    *out << shape.name;
}

// AddressSanitizer makes every reading several times slower, so there the
// time itself is not held to what a writer waits for: a bound of processor
// time, well over what a reading takes with every core busy.
constexpr bool kTimesAsShipped = !kBuiltWithAddressSanitizer;

// How long on the clock a reading held to a bound may run: this many times
// the bound, which is processor time, and which no busy machine stretches a
// reading within it to (with twice as many busy loops as cores, up to six
// times). A reading that grows with the square of the text, or with its
// depth, runs for minutes.
constexpr int kPatienceOverBound = 30;
// How long on the clock a reading that sets a bound may run: a few seconds
// at most, even under AddressSanitizer with every core busy, and up to 13 s
// with twice as many busy loops as cores.
constexpr std::chrono::milliseconds kControlPatience = 120s;
// No noise of the machine doubles the processor time of a reading: one that
// takes this many times its bound is not read again.
constexpr int kFarOver = 2;

// The processor time of the shortest of `runs` readings of `text`, or of the
// first within `bound`; none when a reading fails or runs for longer than
// `patience` on the clock.
std::optional<std::chrono::nanoseconds> fastestParse(const QString &text, int runs, std::chrono::milliseconds patience,
                                                     std::chrono::nanoseconds bound = 0ns)
{
    std::optional<std::chrono::nanoseconds> fastest;
    std::chrono::milliseconds longestOnTheClock{0};
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto time = processorTimeInChild([&] { JSONItem::parse(text); }, patience);
        longestOnTheClock = std::max(longestOnTheClock, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - start));
        if (!time) {
            fastest.reset();
            break;
        }
        fastest = std::min(fastest.value_or(*time), *time);
        if (*fastest <= bound || (bound > 0ns && *time > kFarOver * bound))
            break;
    }
    showTimeAgainst("clock", longestOnTheClock, patience);
    return fastest;
}

long long microseconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(time).count();
}

class ParseTimeTest : public ::testing::TestWithParam<TextShape> {};

// A text four times as long may take four times as long to read, with room
// for the machine's noise; a reading that grew with the square of the text
// would take sixteen times as long. Readings too quick to tell are let be.
// The long text's patience is held to the least bound, which a reading that
// grew with the square of the text cannot raise through the short one. Under
// AddressSanitizer the short text sets a bound above the least one, and a
// machine with twice as many busy loops as cores stretched a reading of the
// long one to 10.5 s on the clock: there it has a control reading's patience.
TEST_P(ParseTimeTest, GrowsInProportionToTheText)
{
    constexpr qsizetype kShortText = 256 * 1024;
    constexpr double kMaxGrowth = 8;
    constexpr std::chrono::milliseconds kTooQuickToTell = 1s;
    constexpr auto kPatience = kTimesAsShipped ? kPatienceOverBound * kTooQuickToTell : kControlPatience;
    const TextShape &shape = GetParam();
    const QString shortText = shape.text(kShortText);
    const QString longText = shape.text(4 * kShortText);

    const auto shortTime = fastestParse(shortText, 3, kControlPatience);
    ASSERT_TRUE(shortTime) << "the short text was not read within " << kControlPatience.count() << " ms";
    const auto bound = std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(kMaxGrowth * *shortTime),
                                std::chrono::nanoseconds(kTooQuickToTell));
    const auto longTime = fastestParse(longText, 5, kPatience, bound);
    ASSERT_TRUE(longTime) << "short text read in " << microseconds(*shortTime) << " µs, four times as long not within "
                          << kPatience.count() << " ms";
    showTimeAgainst("processor", std::chrono::ceil<std::chrono::milliseconds>(*longTime),
                    std::chrono::floor<std::chrono::milliseconds>(bound));
    EXPECT_LE(*longTime, bound) << "short text read in " << microseconds(*shortTime) << " µs, four times as long in "
                                << microseconds(*longTime) << " µs";
}

INSTANTIATE_TEST_SUITE_P(
    JSONItem, ParseTimeTest,
    ::testing::Values(
        TextShape{"ManyMembers", "{", [](int i) { return QStringLiteral(R"("%1":0)").arg(i); }, "}"},
        TextShape{"LongNamesAlikeButTheirEnds", "{",
                  [](int i) { return QStringLiteral(R"("%1":0)").arg(i, 100, 10, QChar(u'n')); }, "}"},
        TextShape{"EveryNameTwice", "{", [](int i) { return QStringLiteral(R"("%1":0,"%1":1)").arg(i); }, "}"},
        TextShape{"ManySmallObjects", "[", [](int) { return QStringLiteral(R"({"a":0})"); }, "]"},
        TextShape{"WideArray", "[", [](int) { return QStringLiteral("0"); }, "]"}),
    [](const auto &info) { return std::string(info.param.name); });

// A reply whose objects nest deep, each opening with a large member, read
// against a flat reply of the same size: the depth may not multiply the time.
// An object that copied its members as its member list grew would copy the
// large member, and all below it, at every level.
struct DepthCase {
    const char *name;
    int depth;
    int smallMembers;
};

void PrintTo(const DepthCase &depth, std::ostream *out)
{
    *out << depth.name;
}

class DeepReplyTimeTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DeepReplyTimeTest, TakesAboutAsLongAsAFlatReplyOfItsSize)
{
    // 4 MB; under AddressSanitizer 1 MB, where a depth that multiplied the
    // time shows as well: there the readings of 4 MB took over a minute on a
    // machine with twice as many busy loops as cores.
    constexpr qsizetype kSize = (kTimesAsShipped ? 4 * 1024 * 1024 : 1024 * 1024) - 3;
    constexpr double kMaxSlowdown = 3;
    constexpr auto kMaxTime = 2s;
    const DepthCase &shape = GetParam();
    const QString flat = QString::fromUtf8(deepReply(kSize, 0, 0));
    const QString deep = QString::fromUtf8(deepReply(kSize, shape.depth, shape.smallMembers));
    ASSERT_NEAR(deep.size(), flat.size(), 8);

    const auto flatTime = fastestParse(flat, 3, kControlPatience);
    ASSERT_TRUE(flatTime) << "the flat reply was not read within " << kControlPatience.count() << " ms";
    auto bound = std::chrono::duration_cast<std::chrono::nanoseconds>(kMaxSlowdown * *flatTime);
    if (kTimesAsShipped)
        bound = std::min(bound, std::chrono::nanoseconds(kMaxTime));
    const auto patience = std::chrono::ceil<std::chrono::milliseconds>(kPatienceOverBound * bound);
    const auto deepTime = fastestParse(deep, 3, patience, bound);
    ASSERT_TRUE(deepTime) << "flat reply read in " << microseconds(*flatTime) << " µs, deep one not within "
                          << patience.count() << " ms";
    showTimeAgainst("processor", std::chrono::ceil<std::chrono::milliseconds>(*deepTime),
                    std::chrono::floor<std::chrono::milliseconds>(bound));
    EXPECT_LE(*deepTime, bound) << "flat reply read in " << microseconds(*flatTime) << " µs, deep one in "
                                << microseconds(*deepTime) << " µs";
}

INSTANTIATE_TEST_SUITE_P(JSONItem, DeepReplyTimeTest,
                         ::testing::Values(DepthCase{"A252DeepWith31SmallMembers", 252, 31},
                                           DepthCase{"A16DeepWith7SmallMembers", 16, 7}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
