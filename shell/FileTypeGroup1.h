#pragma once

#include "shell/FileType.h"

// The program's file types. It has one: plain text, which the lyrics are
// saved as.
class FileTypeGroup1 {
public:
    // The plain-text type, the same object for the whole run.
    static const FileType &Text();
};
