/*
 * Builds the plain-text file type once, on the first call, and returns that same object on every
 * later call.
 */
#include "shell/FileTypeGroup1.h"

const FileType &FileTypeGroup1::Text()
{
    // Through FileType, these extensions give the default suffix "txt".
    static const FileType text{
        .Name = QStringLiteral("text/plain"),
        .Extensions = QStringLiteral(".txt;.asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;"
                                     ".m2;.m3;.mak;.text"),
        .MacType = QStringLiteral("TEXT"),
        .MacCreator = {},
        .MIMEType = {},
        .Imported = true,
        .ConformsTo = QStringLiteral("public.data, public.content"),
        .UTI = QStringLiteral("public.text"),
    };
    return text;
}
