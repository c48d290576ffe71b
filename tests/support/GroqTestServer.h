#pragma once

#include "HttpsTestServer.h"

#include "client/GroqAPI.h"

// Sends the client's requests to the test server, trusting its authority.
inline void pointAtTestServer(GroqAPI &groq, const HttpsTestServer &server)
{
    groq.setServiceEndpoint(server.host(), server.port());
    HttpsTestServer::trustTestCA(groq);
}
