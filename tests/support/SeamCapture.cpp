/*
 * Each seam's handler is replaced in the constructor with a lambda that appends what passes
 * through to the matching public field, and reset to empty in the destructor. Because every lambda
 * holds this, the reset must happen before the object goes.
 */
#include "SeamCapture.h"

#include "platform/base/DebugLog.h"
#include "platform/base/UnhandledException.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveFileDialog.h"
#include "platform/ui/UrlOpener.h"

SeamCapture::SeamCapture()
{
    platform::MessageBox::setHandler([this](const QString &text) { messageBoxes << text; });
    platform::Clipboard::setHandler([this](const QString &text) { clipboardTexts << text; });
    platform::UrlOpener::setHandler([this](const QUrl &url) { openedUrls.push_back(url); });
    platform::DebugLog::setSink([this](const QString &line) { debugLines << line; });
    platform::UnhandledException::setReporter(
        [this](const QString &message) { unhandledExceptions << message; });
    // nextSaveFileName is read each time a dialog asks, so a test can change the answer between
    // dialogs.
    platform::SaveFileDialog::setHandler([this](const platform::SaveFileDialog::Request &request) {
        ++saveDialogsShown;
        lastSaveDialogFilter = request.nameFilter;
        return nextSaveFileName;
    });
}

SeamCapture::~SeamCapture()
{
    platform::MessageBox::setHandler({});
    platform::Clipboard::setHandler({});
    platform::UrlOpener::setHandler({});
    platform::DebugLog::setSink({});
    platform::UnhandledException::setReporter({});
    platform::SaveFileDialog::setHandler({});
}
