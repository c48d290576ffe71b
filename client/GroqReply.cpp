#include "client/GroqReply.h"

using platform::JSONException;
using platform::JSONItem;

namespace {

using KindTest = bool (JSONItem::*)() const;

// The member `name` of `owner`, which must be of the kind `test` checks.
JSONItem member(const JSONItem &owner, const QString &ownerName, const QString &name,
                KindTest test, const QString &kindName)
{
    if (owner.IsObject() && owner.HasKey(name)) {
        JSONItem value = owner.Value(name);
        if ((value.*test)())
            return value;
    }
    throw JSONException(QStringLiteral("\"%1\" of %2 is missing or not %3").arg(name, ownerName, kindName));
}

bool isTextOrNull(const JSONItem &value)
{
    return value.IsString() || value.IsNull();
}

// A count that is not a whole number from 0 up, in the integer range,
// counts as missing: it cannot give a share of the context window.
std::optional<qint64> totalTokens(const JSONItem &reply)
{
    const JSONItem usage = reply.Lookup(QStringLiteral("usage"), nullptr);
    if (!usage.IsObject())
        return std::nullopt;
    const JSONItem total = usage.Lookup(QStringLiteral("total_tokens"), nullptr);
    if (!total.IsInteger() || total.IntegerValue() < 0)
        return std::nullopt;
    return total.IntegerValue();
}

GroqReply readChatCompletion(const JSONItem &reply)
{
    const JSONItem choices = member(reply, QStringLiteral("the reply"), QStringLiteral("choices"),
                                    &JSONItem::IsArray, QStringLiteral("an array"));
    if (choices.Count() == 0)
        throw JSONException(QStringLiteral("\"choices\" of the reply is empty"));
    const JSONItem choice = choices.ChildAt(0);
    const QString choiceName = QStringLiteral("the first choice");
    const JSONItem message = member(choice, choiceName, QStringLiteral("message"),
                                    &JSONItem::IsObject, QStringLiteral("an object"));
    if (!choice.HasKey(QStringLiteral("finish_reason")))
        throw JSONException(QStringLiteral("\"finish_reason\" of the first choice is missing"));

    const QString messageName = QStringLiteral("the message");
    member(message, messageName, QStringLiteral("role"), &JSONItem::IsString, QStringLiteral("text"));
    if (!message.HasKey(QStringLiteral("content"))
        || !isTextOrNull(message.Value(QStringLiteral("content"))))
        throw JSONException(QStringLiteral("\"content\" of the message is missing or not text"));

    return GroqReply{GroqReply::Kind::ChatCompletion, message, totalTokens(reply)};
}

} // namespace

GroqReply GroqReply::Read(const QString &body)
{
    const JSONItem reply = JSONItem::Parse(body);
    if (!reply.IsObject())
        throw JSONException(QStringLiteral("the reply is not a JSON object"));
    const QString object = member(reply, QStringLiteral("the reply"), QStringLiteral("object"),
                                  &JSONItem::IsString, QStringLiteral("text")).StringValue();
    if (object == QLatin1String("chat.completion"))
        return readChatCompletion(reply);
    if (object == QLatin1String("list")) {
        const JSONItem data = member(reply, QStringLiteral("the reply"), QStringLiteral("data"),
                                     &JSONItem::IsArray, QStringLiteral("an array"));
        return GroqReply{Kind::ModelList, data, std::nullopt};
    }
    throw JSONException(QStringLiteral("unknown reply object \"%1\"").arg(object));
}
