// Replies from a server that breaks the protocol, by mistake or on purpose:
// each request still ends with exactly one event before its time-out, and
// the client never holds more than a bounded part of what was sent.

#include "GroqServerFixture.h"

#include "PeakMemory.h"

#include <QtEndian>

namespace {

using namespace std::chrono_literals;

// Only the status line gets its CRLF here; the fields must each end in CRLF already, and the extra
// CRLF after them closes the head.
QByteArray head(const QByteArray &statusLine, const QByteArray &fields)
{
    return statusLine + "\r\n" + fields + "\r\n";
}

// Appends a Content-Length matching the body's byte count to the fields, so the client knows where
// the body ends without chunking.
QByteArray withLength(const QByteArray &statusLine, const QByteArray &fields, const QByteArray &body)
{
    return head(statusLine, fields + "Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body;
}

// The checksum goes bit by bit with no table: crc starts as all ones, each byte is XORed into its
// low bits and shifted out over eight steps, and the result is inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A gzip member holding the text in one stored (uncompressed) block; the
// check value is the one given.
QByteArray gzipped(const QByteArray &text, quint32 check)
{
    QByteArray member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    QByteArray lengths(4, '\0');
    // The stored block's length and its ones' complement follow as two 16-bit little-endian
    // values, so the text has to fit in 65,535 bytes.
    qToLittleEndian(static_cast<quint16>(text.size()), lengths.data());
    qToLittleEndian(static_cast<quint16>(~text.size()), lengths.data() + 2);
    member += '\x01' + lengths + text;
    // The trailer is the check value and then the text's length, each four bytes little-endian; a
    // wrong check here is how GzipWithAWrongCheck is built.
    return member + littleEndian(check) + littleEndian(static_cast<quint32>(text.size()));
}

QByteArray gzipped(const QByteArray &text)
{
    return gzipped(text, crc32(text));
}

QByteArray gzipReply(const QByteArray &body)
{
    return withLength("HTTP/1.1 200 OK", "Content-Type: application/json\r\nContent-Encoding: gzip\r\n", body);
}

// A head with chunked transfer and no Content-Length: whatever follows it is read as chunk sizes
// and chunk data.
const QByteArray kChunkedHead = head("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n");

// One hostile reply and what the client must make of it.
struct HostileCase {
    const char *name;
    HttpsTestServer::Reply reply;
    // Empty: the reply is read as the chat completion it ends with.
    // Otherwise the start of the reason of the one ErrorReceived.
    QString reasonStart;
};

const QString kHeadTooLarge = QStringLiteral("The reply's head was too large.");
const QString kUnreadable = QStringLiteral("The reply could not be read");

// With two arguments, verbatim sends the first bytes once and then the second again and again, as
// the 4 MB case's comment shows; each reason names the cap or the check that ends the reply.
std::vector<HostileCase> hostileCases()
{
    using Reply = HttpsTestServer::Reply;
    // A complete, well-formed 200 reply, sent after an interim or switching head to see whether
    // the client reads past that head.
    const QByteArray reply200 = withLength("HTTP/1.1 200 OK", "Content-Type: application/json\r\n", kCompletion);
    return {
        {"EndlessStatusLine", Reply::verbatim("HTTP/1.1 200 ", "a"), kHeadTooLarge},
        {"EndlessHeaderLine", Reply::verbatim("HTTP/1.1 200 OK\r\nX-A: ", "b"), kHeadTooLarge},
        {"EndlessHeaderLines", Reply::verbatim("HTTP/1.1 200 OK\r\n", "X-A: b\r\n"), kHeadTooLarge},
        {"EndlessInterimReplies", Reply::verbatim({}, "HTTP/1.1 103 Early Hints\r\n\r\n"), kHeadTooLarge},
        {"EndlessChunkSize", Reply::verbatim(kChunkedHead + "1", "0"), kUnreadable},
        {"EndlessChunkExtension", Reply::verbatim(kChunkedHead + "1;a=", "b"),
         QStringLiteral("The reply was too large (over 4 MB).")},
        {"EarlyHintsBeforeTheReply",
         Reply::verbatim(head("HTTP/1.1 103 Early Hints", "Link: </style.css>; rel=preload\r\n") + reply200), {}},
        {"UnaskedSwitchOfProtocols",
         Reply::verbatim(head("HTTP/1.1 101 Switching Protocols", "Upgrade: websocket\r\nConnection: Upgrade\r\n")
                         + reply200),
         kUnreadable},
        // The 4 MB body goes out only as fast as the client reads it.
        {"StatusZeroWithALargeBody", Reply::verbatim(head("HTTP/1.1 000 Zero", "Content-Length: 4000000\r\n"), "z"),
         kUnreadable},
        {"StatusAboveTheRange", Reply::verbatim(withLength("HTTP/1.1 600 Beyond", {}, "{}")),
         QStringLiteral("The reply could not be read: its status 600 is not an HTTP status")},
        {"GzipBody", Reply::verbatim(gzipReply(gzipped(kCompletion))), {}},
        {"GzipThatIsNoGzip", Reply::verbatim(gzipReply("this is not gzip at all")), kUnreadable},
        {"GzipWithAWrongCheck", Reply::verbatim(gzipReply(gzipped(kCompletion, 0x12345678))), kUnreadable},
        {"GzipWithTrailingGarbage", Reply::verbatim(gzipReply(gzipped(kCompletion) + "garbage")), kUnreadable},
        {"BrotliThatIsNoBrotli",
         Reply::verbatim(withLength("HTTP/1.1 200 OK", "Content-Encoding: br\r\n", "\xff\xff\xff\xff not brotli")),
         kUnreadable},
        {"InvalidChunkSize", Reply::verbatim(kChunkedHead + "zz\r\n{}\r\n0\r\n\r\n"), kUnreadable},
        {"UnknownEncoding",
         Reply::verbatim(withLength("HTTP/1.1 200 OK", "Content-Encoding: xz\r\n", "\xfd" "7zXZ packed")), kUnreadable},
    };
}

class HostileReplyTest : public GroqServerTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileReplyTest, EndsWithOneEventInBoundedMemory)
{
    const HostileCase &hostile = GetParam();
    // warmUp runs before the memory baseline, so what it uses does not count toward the growth
    // measured.
    warmUp();
    groq.setRequestTimeout(kCapDeadline);
    server.enqueue(hostile.reply);
    // The peak and the baseline are both taken after the reply is queued and just before the send,
    // so only the request's own reading is measured.
    resetPeakMemory();
    const qint64 beforeKiB = processMemoryKiB("VmRSS");

    const auto sentAt = std::chrono::steady_clock::now();
    groq.SendChatCompletionRequest();

    const bool ended = waitForEvent(kCapPatience);
    // The time is shown before the assertion, so it is reported even when no event came.
    showTimeAgainst("deadline", firstEventAfter(sentAt), kCapDeadline);
    ASSERT_TRUE(ended);
    // Growth is measured right after the event, before the checks below make their own
    // allocations.
    const qint64 growthKiB = processMemoryKiB() - beforeKiB;
    ASSERT_EQ(events.size(), 1u);
    const ClientEvent &event = events.front();
    if (hostile.reasonStart.isEmpty()) {
        EXPECT_EQ(event.signal, QStringLiteral("ResponseReceived")) << event.status << ' ' << event.payload.left(200).toStdString();
        EXPECT_EQ(event.kindOrUrl, QStringLiteral("chat.completion"));
    } else {
        EXPECT_EQ(event.signal, QStringLiteral("ErrorReceived"));
        // Every error here has status 0, even when the reply had a status line, as with 600.
        EXPECT_EQ(event.status, 0);
        EXPECT_TRUE(event.payload.startsWith(hostile.reasonStart)) << event.payload.left(200).toStdString();
    }
    if (kResidentMemoryShowsWhatIsKept) {
        // 8 * 1024 KiB is 8 MiB, twice the 4 MB cap in the chunk-extension reason, and far less
        // than an endless reply would take.
        EXPECT_LT(growthKiB, 8 * 1024) << "the client took " << growthKiB << " KiB";
    }
}

// Each test is named after its case, as in HostileReplyTest/EndlessStatusLine.
INSTANTIATE_TEST_SUITE_P(GroqAPI, HostileReplyTest, ::testing::ValuesIn(hostileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// HTTP/2 brings its own unbounded heads (a flood of CONTINUATION frames):
// the client does not offer it.
TEST_F(GroqServerTest, NeverAgreesOnHttp2)
{
    // The server offers h2 first; the test passes only if the client still ends up on http/1.1.
    server.offerProtocols({"h2", "http/1.1"});
    server.enqueue(HttpsTestServer::Reply::json(200, kCompletion));
    groq.AddMessage(QStringLiteral("user"), QStringLiteral("Hi"));

    groq.SendChatCompletionRequest();

    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].protocol, "http/1.1");
    EXPECT_EQ(server.requests()[0].method, "POST");
}

} // namespace
