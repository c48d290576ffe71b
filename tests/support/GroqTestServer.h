#pragma once

#include "HttpsTestServer.h"

#include "client/GroqAPI.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Sends the client's requests to the test server, trusting its authority.
inline void pointAtTestServer(GroqAPI &groq, const HttpsTestServer &server)
{
    groq.setServiceEndpoint(server.host(), server.port());
    HttpsTestServer::trustTestCA(groq);
}

// Asks the server for its model list through the client, as the client
// trusts it now: a success when the request ends on the server's certificate
// and the server never reads it.
inline ::testing::AssertionResult refusesTheCertificateOf(GroqAPI &groq, const HttpsTestServer &server)
{
    groq.setServiceEndpoint(server.host(), server.port());
    QSignalSpy errors(&groq, &GroqAPI::ErrorReceived);
    QSignalSpy responses(&groq, &GroqAPI::ResponseReceived);
    groq.GetAvailableModels();
    if (!errors.wait() || !responses.isEmpty())
        return ::testing::AssertionFailure() << "the request did not end in an error alone";
    const int status = errors.front().at(1).toInt();
    const QString reason = errors.front().at(2).toString();
    if (status != 0 || !reason.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        return ::testing::AssertionFailure() << "it ended with " << status << ": " << reason.toStdString();
    if (!server.requests().empty())
        return ::testing::AssertionFailure() << "the server read the request";
    return ::testing::AssertionSuccess() << reason.toStdString();
}
