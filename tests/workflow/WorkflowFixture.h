#pragma once

#include "GroqTestServer.h"
#include "TestPrinting.h"
#include "SeamCapture.h"

#include "client/GroqAPI.h"
#include "main_window/winMain.h"
#include "platform/json/JSONItem.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/MessageBox.h"
#include "workflow/LyricWorkflow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The client reads its key from the environment when the window builds it;
// tests never use a real one.
struct DummyApiKey {
    DummyApiKey() { qputenv("GROQ_API_KEY", "test-dummy-key"); }
};

// A message box as it opened, with the status line of that moment.
struct ShownBox {
    QString text;
    QString statusAtOpen;
    bool busyAtOpen = false;
};

// A main window with its workflow opened, its client pointed at a local
// HTTPS server, and every message box recorded with the status line that
// stood when it opened.
class WorkflowTest : public ::testing::Test {
protected:
    WorkflowTest() { pointAtTestServer(*window.Groq(), server); }

    // Builds the workflow and runs the window's opening; tests that need a
    // different window first change it and then call this.
    void open()
    {
        workflow = new LyricWorkflow(window);
        platform::MessageBox::setHandler([this](const QString &text) {
            boxes.push_back({text, status(), window.mIsBusy()});
        });
        workflow->Opening();
    }

    void SetUp() override { open(); }

    QString status() const { return window.lblStatus()->Text(); }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ShownBox &box : boxes)
            texts << box.text;
        return texts;
    }

    // The chat-completion reply that carries the text as the assistant's content.
    static HttpsTestServer::Reply chatReply(const QString &content)
    {
        platform::JSONItem message;
        message.setValue(QStringLiteral("role"), QStringLiteral("assistant"));
        message.setValue(QStringLiteral("content"), content);
        platform::JSONItem choice;
        choice.setValue(QStringLiteral("index"), 0);
        choice.setValue(QStringLiteral("message"), message);
        choice.setValue(QStringLiteral("finish_reason"), QStringLiteral("stop"));
        platform::JSONItem choices;
        choices.add(choice);
        platform::JSONItem reply;
        reply.setValue(QStringLiteral("id"), QStringLiteral("chatcmpl-test"));
        reply.setValue(QStringLiteral("object"), QStringLiteral("chat.completion"));
        reply.setValue(QStringLiteral("choices"), choices);
        return HttpsTestServer::Reply::json(200, reply.ToString().toUtf8());
    }

    bool waitUntilIdle()
    {
        return QTest::qWaitFor([this] { return !window.mIsBusy(); }, 10000);
    }

    // The messages of the request the server received at that index.
    platform::JSONItem sentMessages(std::size_t index = 0) const
    {
        const auto body = QString::fromUtf8(server.requests().at(index).body);
        return platform::JSONItem::parse(body).Value(QStringLiteral("messages"));
    }

    QString sentUserMessage(std::size_t index = 0) const
    {
        const platform::JSONItem messages = sentMessages(index);
        return messages.ChildAt(messages.Count() - 1).Value(QStringLiteral("content")).stringValue();
    }

    static QStringList rowsOf(const platform::DesktopListBox &list)
    {
        QStringList rows;
        for (int row = 0; row <= list.LastRowIndex(); ++row) {
            QStringList cells;
            for (int column = 0; column < list.ColumnCount(); ++column)
                cells << list.CellTextAt(row, column);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    DummyApiKey key;
    SeamCapture seams;
    HttpsTestServer server;
    winMain window;
    LyricWorkflow *workflow = nullptr;
    std::vector<ShownBox> boxes;
};
