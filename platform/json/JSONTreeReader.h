#pragma once

#include "platform/json/JSONItem.h"

#include <string>

namespace platform {

// The tree of a whole JSON text, read in time in proportion to the text
// whatever its shape: wide objects, long names, many small containers, deep
// objects that each open with a large member.
//
// A member is added as it is read, without looking for its name; each object
// looks for repeated names once, when it closes, and takes its members then. A name given more than once
// keeps the place of its first member and the value of its last.
// Containers nested deeper than JSONItem::kMaxNestingDepth are refused as
// they open. Raises JSONException for text that is not JSON.
JSONItem::Json readJsonTree(const std::string &text);

} // namespace platform
