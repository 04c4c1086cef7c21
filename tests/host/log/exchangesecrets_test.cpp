#include "host/log/exchangesecrets.h"
#include "host/log/secrets.h"
#include "tests/support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

namespace secrets = hostruntime::secrets;
using secrets::Audience;

class ExchangeSecrets : public testing::Test
{
protected:
    ExchangeSecrets() { secrets::clear(); }
    ~ExchangeSecrets() override { secrets::clear(); }

    static bool isCredential(const QString& text)
    {
        return secrets::masked(text, Audience::Developer) == u"***"_s;
    }
    static bool isPersonal(const QString& text)
    {
        return secrets::masked(text, Audience::Anyone) == u"***"_s && !isCredential(text);
    }
};

TEST_F(ExchangeSecrets, AreThePasswordAndTheLoginOfATokenRequest)
{
    secrets::addFromRequest(
        QUrl(u"http://127.0.0.1/getToken"_s), {}, R"({"login":"shop-login","pass":"shop-password"})");
    EXPECT_TRUE(isCredential(u"shop-password"_s));
    EXPECT_TRUE(isPersonal(u"shop-login"_s));
}

TEST_F(ExchangeSecrets, AreThePasswordInTheAddressAndTheTokenHeader)
{
    secrets::addFromRequest(QUrl(u"http://user:address-password@127.0.0.1/"_s),
        {{u"Token"_s, u"header-token"_s}, {u"Content-type"_s, u"application/json"_s}}, {});
    EXPECT_TRUE(isCredential(u"address-password"_s));
    EXPECT_TRUE(isCredential(u"header-token"_s));
    EXPECT_EQ(secrets::masked(u"user application/json"_s, Audience::Anyone), u"user application/json"_s);
}

TEST_F(ExchangeSecrets, AreTheBuyersContactHoweverTheReceiptIsWritten)
{
    const std::pair<QByteArray, QString> receipts[] = {
        {R"({"receipt":{"client":{"email":"buyer@example.com"},"total":1}})", u"buyer@example.com"_s},
        {R"({"receipt":{"client":{"phone":"+79990000000"}},"client":{"email":"other"}})", u"+79990000000"_s},
        {R"({ "receipt" : { "client" : { "email" : "buyer@example.com" } } })", u"buyer@example.com"_s},
        {R"({"receipt":{"client":{"email":"a}b@example.com"}}})", u"a}b@example.com"_s},
        {R"({"receipt":{"client":{"email":"a\"}b@example.com"}}})", u"a\"}b@example.com"_s},
        {R"({"receipt":{"client":{"email":"a{b@example.com"}}})", u"a{b@example.com"_s},
        {R"({"receipt":{"client":{"data":{"inn":"77"},"email":"buyer@example.com"}}})",
            u"buyer@example.com"_s},
        {R"({"receipt":{"items":[{"name":"client"}],"client":{"email":"buyer@example.com"}}})",
            u"buyer@example.com"_s},
        {R"({"receipt":{"items":[{"name":"\"client\":{}"}],"client":{"email":"buyer@example.com"}}})",
            u"buyer@example.com"_s},
    };
    for (const auto& [receipt, contact] : receipts) {
        secrets::clear();
        secrets::addFromRequest(QUrl(), {}, receipt);
        EXPECT_TRUE(isPersonal(contact)) << receipt.toStdString();
    }
}

TEST_F(ExchangeSecrets, AreTheTokenOfAReply)
{
    secrets::addFromReply({}, QVariantMap{{u"token"_s, u"reply-token"_s}, {u"uuid"_s, u"reply-uuid"_s}});
    EXPECT_TRUE(isCredential(u"reply-token"_s));
    EXPECT_EQ(secrets::masked(u"reply-uuid"_s, Audience::Anyone), u"reply-uuid"_s);
}

TEST_F(ExchangeSecrets, AreEveryTokenOfAReplyThatIsNotJson)
{
    secrets::addFromReply(R"({"a":{"token" : "first-token"},"token":"second\"token","token":"cut-o)", {});
    EXPECT_TRUE(isCredential(u"first-token"_s));
    EXPECT_TRUE(isCredential(uR"(second\"token)"_s));
    EXPECT_TRUE(isCredential(u"cut-o"_s));
}

TEST_F(ExchangeSecrets, AreRememberedWhileReceiptsBringNoNewBuyer)
{
    secrets::addFromRequest(QUrl(), {}, R"({"receipt":{"client":{"email":"first@example.com"}}})");
    for (int i = 0; i < 100; ++i) {
        secrets::addFromRequest(QUrl(), {}, R"({"receipt":{"client":{"inn":"7700000009"}}})");
        secrets::addFromRequest(QUrl(), {}, R"({"receipt":{"items":[]}})");
        secrets::addFromRequest(QUrl(), {}, R"({"receipt":{"client":{"email":"shop@example.com"}}})");
    }
    EXPECT_TRUE(isPersonal(u"first@example.com"_s));
    EXPECT_TRUE(isPersonal(u"shop@example.com"_s));
}

TEST_F(ExchangeSecrets, AreTheBuyersOfTheLast64Receipts)
{
    secrets::addPersonal(u"buyer-of-old"_s);
    for (int i = 0; i < 65; ++i)
        secrets::addFromRequest(
            QUrl(), {}, R"({"receipt":{"client":{"email":"buyer-)" + QByteArray::number(i) + R"("}}})");
    EXPECT_FALSE(isPersonal(u"buyer-of-old"_s));
    EXPECT_FALSE(isPersonal(u"buyer-0"_s));
    EXPECT_TRUE(isPersonal(u"buyer-1"_s));
    EXPECT_TRUE(isPersonal(u"buyer-64"_s));
}

// However much is said before the next request for a token.
TEST_F(ExchangeSecrets, AreRememberedWhateverTheBuyersAndTheServiceAdd)
{
    secrets::addFromRequest(
        QUrl(u"http://127.0.0.1/getToken"_s), {}, R"({"login":"shop-login","pass":"shop-password"})");
    for (int i = 0; i < 100; ++i)
        secrets::addFromRequest(
            QUrl(), {}, R"({"receipt":{"client":{"email":"buyer-)" + QByteArray::number(i) + R"("}}})");
    EXPECT_TRUE(isPersonal(u"shop-login"_s));
    EXPECT_TRUE(isPersonal(u"buyer-99"_s));
    QByteArray flood;
    for (int i = 0; i < 300; ++i)
        flood += R"("token":"flood-)" + QByteArray::number(i) + R"(",)";
    secrets::addFromReply(flood, {});
    EXPECT_TRUE(isCredential(u"shop-password"_s));
    EXPECT_TRUE(isPersonal(u"shop-login"_s));
    EXPECT_TRUE(isCredential(u"flood-299"_s));
}

TEST_F(ExchangeSecrets, AreThePasswordOfAProxyAsWrittenAndDecoded)
{
    EXPECT_EQ(secrets::passwordsIn(u"http://till:pass%40word@proxy:3128"_s),
        (QStringList{u"pass%40word"_s, u"pass@word"_s}));
    EXPECT_EQ(secrets::passwordsIn(u"till:p:w@proxy"_s), (QStringList{u"p:w"_s, u"p:w"_s}));
    for (const QString& proxy : {u""_s, u"http://proxy:3128"_s, u"http://till@proxy:3128"_s})
        EXPECT_EQ(secrets::passwordsIn(proxy), QStringList()) << proxy.toStdString();
}

TEST_F(ExchangeSecrets, OfAnAddressAreLeftOutWhereItIsShown)
{
    const std::pair<QString, QString> rows[] = {
        {u"https://shop:pa:ss@host:8080/v4/"_s, u"https://shop:***@host:8080/v4/"_s},
        {u"https://shop:p@ss/word@host"_s, u"https://shop:***@host"_s},
        {u"shop:pass@host"_s, u"shop:***@host"_s},
        {u"https://shop:@host"_s, u"https://shop:***@host"_s},
        {u"https://shop@host:8080/"_s, u"https://shop@host:8080/"_s},
        {u"https://host:8080/"_s, u"https://host:8080/"_s},
        {u"shop@example.com"_s, u"shop@example.com"_s},
        {u""_s, u""_s},
    };
    for (const auto& [address, shown] : rows)
        EXPECT_EQ(secrets::withoutPassword(address), shown);
}

} // namespace
