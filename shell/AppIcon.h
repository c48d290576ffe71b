#pragma once

#include <QIcon>

// The program's icon: the pictures of AppIconArtwork that the build drew at
// each shipped size, built into the program. A picture is read only when a
// size is asked for, and then kept; other sizes are scaled from the next
// larger picture.
class AppIcon {
public:
    static QIcon icon();
};
