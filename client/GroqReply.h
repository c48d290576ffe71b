#pragma once

#include "platform/json/JSONItem.h"

#include <QString>

#include <optional>

// A status-200 reply of the service, read and checked whole before the
// client acts on it.
struct GroqReply {
    enum class Kind { ChatCompletion, ModelList };

    Kind kind = Kind::ChatCompletion;
    // The first choice's "message" as received, or the model list's "data".
    platform::JSONItem payload;
    // The "usage" of a chat completion, when the reply reports it.
    std::optional<qint64> totalTokens;

    // Raises platform::JSONException, with the reason, for a body that is
    // not JSON or not the shape of a chat completion or model list.
    static GroqReply read(const QString &body);
};
