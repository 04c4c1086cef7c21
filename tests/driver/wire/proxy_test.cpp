#include "host/log/secrets.h"
#include "tests/driver/wire/wireclient.h"
#include "tests/support/logcapture.h"
#include "tests/support/wire/rawserver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Qt::Literals::StringLiterals;
using hostruntime::TransportOptions;

namespace secrets = hostruntime::secrets;

constexpr auto reply = R"({"token":"T","uuid":"U","status":"done"})";

std::string firstLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

TEST(Proxy, CarriesPlainHttp)
{
    const RawServer proxy([](Peer& peer, const std::string&) { peer.answer(200, reply); });
    TransportOptions options;
    options.proxy = QString::fromStdString(proxy.url());
    const Defaults defaults(options);
    WireClient client("http://service.invalid/v4/");
    EXPECT_EQ(client.run(Operation::Token), u"returned"_s);
    EXPECT_EQ(firstLine(proxy.requests().at(0)), "POST http://service.invalid/v4/getToken HTTP/1.1");
}

TEST(Proxy, SeesOnlyTheHostOfHttps)
{
    const RawServer proxy([](Peer& peer, const std::string&) { peer.answer(503, "{}"); });
    TransportOptions options;
    options.proxy = QString::fromStdString(proxy.url());
    const Defaults defaults(options);
    WireClient client("https://service.invalid/v4/");
    for (const Operation operation : {Operation::Token, Operation::Sell, Operation::Report})
        EXPECT_EQ(client.run(operation), u"FrWorkWithServiceException: Нет связи с ФР"_s);
    ASSERT_TRUE(proxy.waitForClosed(3));
    for (const std::string& request : proxy.requests())
        EXPECT_EQ(firstLine(request), "CONNECT service.invalid:443 HTTP/1.1");
    const std::string everything = proxy.everything();
    EXPECT_NE(everything.find("\r\nUser-Agent: frdriver/1.0\r\n"), std::string::npos) << everything;
    for (const char* secret : {"canary", "token", "Content-type"})
        EXPECT_EQ(everything.find(secret), std::string::npos) << everything;
}

// The library quotes an address that it cannot use, password and all.
TEST(Proxy, IsLoggedWithoutItsPassword)
{
    for (const char* proxy :
        {"http://till:canary%40word@127.0.0.1:99999", "http://till:canary%40word@[::1"}) {
        secrets::clear();
        LogCapture log;
        TransportOptions options;
        options.proxy = QString::fromLatin1(proxy);
        const Defaults defaults(options);
        WireClient client("http://service.invalid/v4/");
        EXPECT_EQ(client.run(Operation::Token), u"FrWorkWithServiceException: Нет связи с ФР"_s);
        const QString lines = log.take().join(u'\n');
        EXPECT_TRUE(lines.contains(u"нет ответа"_s)) << lines.toStdString();
        EXPECT_TRUE(lines.contains(u"till:***@"_s)) << lines.toStdString();
        EXPECT_FALSE(lines.contains(u"canary%40word"_s)) << lines.toStdString();
        EXPECT_EQ(secrets::masked(u"canary@word"_s, secrets::Audience::Developer), u"***"_s);
    }
    secrets::clear();
}

TEST(Proxy, IsNotReadFromTheEnvironment)
{
    const RawServer proxy([](Peer& peer, const std::string&) { peer.answer(200, reply); });
    const RawServer server([](Peer& peer, const std::string&) { peer.answer(200, reply); });
    ::setenv("http_proxy", proxy.url().c_str(), 1);
    WireClient client(server.url() + "/v4/");
    EXPECT_EQ(client.run(Operation::Token), u"returned"_s);
    ::unsetenv("http_proxy");
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(proxy.connections(), 0U);
}

} // namespace
