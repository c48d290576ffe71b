#pragma once

#include <QByteArray>

// A chat completion of almost exactly `size` bytes whose unused member "x"
// is a chain of `depth` objects. Each object opens with a large member, the
// next object down or, at the bottom, a wide array of small objects, and
// ends with `smallMembers` small ones, all named alike. With a depth of 0 it
// is a flat reply of the same size: the wide array alone.
inline QByteArray deepReply(qsizetype size, int depth, int smallMembers)
{
    const QByteArray head = R"({"object":"chat.completion","choices":[{"message":{"role":"assistant","content":"Hi"},)"
                            R"("finish_reason":"stop"}],"x":)";
    const QByteArray open = QByteArray(R"({"a":)").repeated(depth);
    const QByteArray close = (QByteArray(R"(,"x":0)").repeated(smallMembers) + '}').repeated(depth);
    const QByteArray item = R"({"a":0},)";
    const qsizetype items = (size - head.size() - open.size() - close.size() - 3) / item.size();
    QByteArray wideArray = '[' + item.repeated(items);
    wideArray.back() = ']';
    return head + open + wideArray + close + '}';
}
