/*
 * Turns a response body into a GroqReply, or throws a JSONException whose message names the member
 * at fault when the shape is not accepted. read dispatches on the reply's "object" text. For
 * "chat.completion", readChatCompletion keeps the first choice's message object as the payload,
 * with any total token count. For "list", the "data" array is kept. Any other text is refused.
 */
#include "client/GroqReply.h"

using platform::JSONException;
using platform::JSONItem;

namespace {

using KindTest = bool (JSONItem::*)() const;

// The member `name` of `owner`, which must be of the kind `test` checks.
JSONItem member(const JSONItem &owner, const QString &ownerName, const QString &name,
                KindTest test, const QString &kindName)
{
    // The test is any JSONItem kind check passed as a member pointer. For example, a reply whose
    // "choices" is a string throws "\"choices\" of the reply is missing or not an array".
    if (owner.isObject() && owner.hasKey(name)) {
        JSONItem value = owner.Value(name);
        if ((value.*test)())
            return value;
    }
    throw JSONException(QStringLiteral("\"%1\" of %2 is missing or not %3").arg(name, ownerName, kindName));
}

bool isTextOrNull(const JSONItem &value)
{
    return value.isString() || value.IsNull();
}

// A count that is not a whole number from 0 up, in the integer range,
// counts as missing: it cannot give a share of the context window.
std::optional<qint64> totalTokens(const JSONItem &reply)
{
    // Looked up with a null default, so a missing usage or total_tokens fails the kind checks
    // instead of throwing. A total_tokens of -3 gives no count; 2048 gives 2048.
    const JSONItem usage = reply.Lookup(QStringLiteral("usage"), nullptr);
    if (!usage.isObject())
        return std::nullopt;
    const JSONItem total = usage.Lookup(QStringLiteral("total_tokens"), nullptr);
    if (!total.isInteger() || total.integerValue() < 0)
        return std::nullopt;
    return total.integerValue();
}

GroqReply readChatCompletion(const JSONItem &reply)
{
    const JSONItem choices = member(reply, QStringLiteral("the reply"), QStringLiteral("choices"),
                                    &JSONItem::isArray, QStringLiteral("an array"));
    if (choices.Count() == 0)
        throw JSONException(QStringLiteral("\"choices\" of the reply is empty"));
    // Only the first choice is read; any later ones are ignored.
    const JSONItem choice = choices.ChildAt(0);
    const QString choiceName = QStringLiteral("the first choice");
    const JSONItem message = member(choice, choiceName, QStringLiteral("message"),
                                    &JSONItem::isObject, QStringLiteral("an object"));
    // Only the presence of finish_reason is required; its value, null included, is not checked.
    if (!choice.hasKey(QStringLiteral("finish_reason")))
        throw JSONException(QStringLiteral("\"finish_reason\" of the first choice is missing"));

    const QString messageName = QStringLiteral("the message");
    member(message, messageName, QStringLiteral("role"), &JSONItem::isString, QStringLiteral("text"));
    // Content may be null as well as text, while role must be text.
    if (!message.hasKey(QStringLiteral("content"))
        || !isTextOrNull(message.Value(QStringLiteral("content"))))
        throw JSONException(QStringLiteral("\"content\" of the message is missing or not text"));

    return GroqReply{GroqReply::Kind::ChatCompletion, message, totalTokens(reply)};
}

} // namespace

GroqReply GroqReply::read(const QString &body)
{
    const JSONItem reply = JSONItem::parse(body);
    // Checked first so that a non-object body gets its own message rather than the one for a
    // missing "object".
    if (!reply.isObject())
        throw JSONException(QStringLiteral("the reply is not a JSON object"));
    const QString object = member(reply, QStringLiteral("the reply"), QStringLiteral("object"),
                                  &JSONItem::isString, QStringLiteral("text")).stringValue();
    if (object == QLatin1String("chat.completion"))
        return readChatCompletion(reply);
    if (object == QLatin1String("list")) {
        const JSONItem data = member(reply, QStringLiteral("the reply"), QStringLiteral("data"),
                                     &JSONItem::isArray, QStringLiteral("an array"));
        return GroqReply{Kind::ModelList, data, std::nullopt};
    }
    throw JSONException(QStringLiteral("unknown reply object \"%1\"").arg(object));
}
