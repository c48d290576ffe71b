// Any body parses into an item or fails with JSONException, never anything
// else; what parses writes out as JSON that reads back to the same text.

#include "FuzzCheck.h"

#include "platform/json/JSONItem.h"

using platform::JSONException;
using platform::JSONItem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    JSONItem item;
    try {
        item = JSONItem::parse(bodyText(data, size));
    } catch (const JSONException &) {
        return 0;
    }
    // Numbers are written with at most fifteen decimals, so the first
    // writing may round; from then on the text must stay the same.
    const QString written = item.ToString();
    QString rewritten;
    try {
        rewritten = JSONItem::parse(written).ToString();
    } catch (const JSONException &) {
        require(false, "the written text of a parsed item parses again");
    }
    try {
        require(JSONItem::parse(rewritten).ToString() == rewritten, "writing a read-back item changes nothing");
    } catch (const JSONException &) {
        require(false, "the rewritten text parses again");
    }
    return 0;
}
