#include "tests/e2e/support/shop.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using testing::HasSubstr;
using testing::Not;

const QString nowhere = u"http://127.0.0.1:1/possystem/v4"_s;

TEST(CommandLine, ThatIsWrongIsToldAsJsonToo)
{
    const Ran wrong = run(frhostProgram(), {u"--json"_s, u"sell"_s, u"--foo"_s, u"a"_s});
    EXPECT_EQ(wrong.exitCode, 1);
    const QJsonObject failure = wrong.lineWith(u"failure"_s);
    EXPECT_EQ(failure.value(u"failure"_s)[u"message"].toString(), u"There is no option \"--foo\"."_s);
    EXPECT_EQ(failure.value(u"next"_s).toString(), u"account"_s);
    EXPECT_EQ(wrong.err, u"There is no option \"--foo\".\nMore: frhost sell --help\n"_s);
}

TEST(Describe, ShowsThePluginAndEverySettingButThePassword)
{
    Shop shop(nowhere);
    shop.configure(u"password"_s, u"canary"_s);
    const Ran shown = shop.frhost({u"describe"_s});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_THAT(shown.out.toStdString(), Not(HasSubstr("canary")));
    EXPECT_EQ(shown.err, QString());
    ASSERT_EQ(shown.lines().size(), 1);
    const QJsonObject json = shown.lines().first();
    EXPECT_EQ(json.value(u"metaData"_s).toObject().value(u"MetaData"_s).toObject(),
        (QJsonObject{{u"name"_s, u"atolonline"_s}, {u"type"_s, u"fr"_s}}));
    QStringList names;
    QJsonObject url;
    QJsonObject password;
    for (const QJsonValue& value : json.value(u"properties"_s).toArray()) {
        const QJsonObject property = value.toObject();
        names << property.value(u"name"_s).toString();
        if (names.last() == u"url"_s)
            url = property;
        if (names.last() == u"password"_s)
            password = property;
    }
    EXPECT_EQ(names.join(u' '),
        u"hardwareClass deviceId speedEnumerate driverOptions url login password requestInterval "
        u"email inn paymentAddress groupCode"_s);
    EXPECT_EQ(url.value(u"default"_s).toString(u"none"_s), QString());
    EXPECT_EQ(url.value(u"value"_s).toString(), nowhere + u'/');
    EXPECT_EQ(url.value(u"labels"_s).toObject().value(u"name"_s).toString(), u"Адрес сервера"_s);
    EXPECT_TRUE(password.value(u"set"_s).toBool());
    EXPECT_FALSE(password.contains(u"value"_s));
}

TEST(Describe, ShowsAnAddressWithoutItsPassword)
{
    Shop shop(u"http://user:c%61n@127.0.0.1:1/v4/"_s);
    QStringList arguments = shop.arguments({u"describe"_s});
    EXPECT_THAT(
        run(frhostProgram(), arguments).out.toStdString(), HasSubstr(R"("http://user:***@127.0.0.1:1/v4/")"));
    arguments.removeAll(u"--json"_s);
    EXPECT_THAT(
        run(frhostProgram(), arguments).out.toStdString(), HasSubstr(" http://user:***@127.0.0.1:1/v4/"));
}

TEST(Describe, NeedsNoConfiguration)
{
    const Ran shown = run(frhostProgram(), {u"describe"_s});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_THAT(shown.out.toStdString(), HasSubstr("Интервал запроса статуса"));
}

TEST(Compose, NeedsNoConfigurationAndSendsNothing)
{
    const Ran composed =
        run(frhostProgram(), {u"compose"_s, u"-"_s}, receiptLine(u"a"_s) + receiptLine(u"b"_s));
    EXPECT_EQ(composed.exitCode, 0) << composed.err.toStdString();
    EXPECT_EQ(composed.columns({u"external_id"_s}), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(composed.err, QString());
}

// Without a check of ours, the driver would refuse the first and send the second as something else.
TEST(Compose, RefusesWhatTheDriverWouldRefuseOrChange)
{
    const QByteArray noBuyer = receiptLine(u"a"_s).replace("1008", "1117");
    const QByteArray unknownTax = receiptLine(u"b"_s).replace("\"taxCode\":1", "\"taxCode\":22");
    const Ran composed = run(frhostProgram(), {u"compose"_s, u"-"_s}, noBuyer + unknownTax);
    EXPECT_EQ(composed.exitCode, 2);
    EXPECT_EQ(composed.out, QString());
    EXPECT_THAT(composed.err.toStdString(),
        HasSubstr("-:1: /requisites: the buyer's telephone or e-mail is missing"));
    EXPECT_THAT(composed.err.toStdString(),
        HasSubstr("-:2: /positions/0/taxCode: taxCode must be at most 5. Expected: "));
}

TEST(Compose, WarnsOfTheLimitsOfTheServiceUnlessItIsStrict)
{
    const QByteArray odd = receiptLine(u"a"_s).replace("\"quantity\":1", "\"quantity\":1.0001");
    const Ran warned = run(frhostProgram(), {u"compose"_s, u"-"_s}, odd);
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_THAT(warned.err.toStdString(),
        HasSubstr("-:1: /positions/0/quantity: the service accepts three decimals. "));
    const Ran refused = run(frhostProgram(), {u"compose"_s, u"--strict"_s, u"-"_s}, odd);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, QString());
}

TEST(Configuration, IsNeededToReachTheService)
{
    const Ran refused = run(frhostProgram(), {u"check"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
        u"There is no configuration. Name one with --config FILE or FRHOST_CONFIG, or create one of: "
        "/nonexistent/frhost/register.ini, /etc/frhost/register.ini.\n"_s);
}

TEST(Configuration, WithAValueThatTheRegisterRefusesIsReported)
{
    Shop shop(nowhere);
    shop.configure(u"requestInterval"_s, u"100"_s);
    const Ran refused = shop.frhost({u"check"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err.toStdString(),
        HasSubstr("register.ini:9: the register refused the value of requestInterval. Интервал запроса "
                  "статуса отправленного документа в миллисекундах. Не может быть меньше 200 мс."));
}

TEST(Configuration, WithAnUnknownKeyIsReportedWithTheNearestKey)
{
    Shop shop(nowhere);
    shop.configure(u"group"_s, u"x"_s);
    const Ran refused = shop.frhost({u"check"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(
        refused.err.toStdString(), HasSubstr("register.ini:10: unknown key; did you mean \"groupCode\"?"));
}

TEST(Configuration, SetsOptionsOfTheDriver)
{
    const Shop shop(nowhere);
    const QString file = shop.file(u"options.ini"_s, "[driverOptions]\n0x10 = off\n0x80000 = on\n");
    const Ran composed =
        run(frhostProgram(), {u"--config"_s, file, u"compose"_s, u"-"_s}, receiptLine(u"a"_s));
    EXPECT_EQ(composed.exitCode, 0) << composed.err.toStdString();
}

TEST(LogLevel, SelectsTheLinesUnlessTheEnvironmentDoes)
{
    const auto logged = [](const QStringList& environment, const char* level) {
        return run(u"env"_s,
            environment + QStringList{frhostProgram(), u"--log-level"_s, QString::fromLatin1(level),
                              u"compose"_s, u"-"_s},
            receiptLine(u"a"_s))
            .err.toStdString();
    };
    EXPECT_EQ(logged({}, "warning"), "");
    EXPECT_THAT(logged({}, "info"), HasSubstr(" info frdriver.atolonline_0: Открытие чека продажи\n"));
    EXPECT_THAT(logged({}, "info"), Not(HasSubstr(" debug ")));
    EXPECT_THAT(logged({}, "debug"),
        HasSubstr(" debug frdriver.atolonline_0: Установка адреса покупателя: buyer@example.com\n"));
    EXPECT_THAT(
        logged({u"QT_LOGGING_RULES=frdriver.*.info=true"_s}, "warning"), HasSubstr("Открытие чека продажи"));
}

TEST(Language, IsThatOfTheLocale)
{
    const auto told = [](const char* locale) {
        return run(u"env"_s, {u"LC_ALL="_s + QString::fromLatin1(locale), frhostProgram(), u"check"_s}).err;
    };
    // None of them but C and C.UTF-8 need be known to the machine.
    for (const char* locale : {"ru_RU.UTF-8", "ru_RU.KOI8-R", "ru_RU"})
        EXPECT_EQ(told(locale),
            u"Нет файла настроек. Укажите его (--config FILE или FRHOST_CONFIG) или создайте один из: "
            "/nonexistent/frhost/register.ini, /etc/frhost/register.ini.\n"_s);
    for (const char* locale : {"C.UTF-8", "C", "no_SUCH"})
        EXPECT_EQ(told(locale),
            u"There is no configuration. Name one with --config FILE or FRHOST_CONFIG, or create one of: "
            "/nonexistent/frhost/register.ini, /etc/frhost/register.ini.\n"_s);
}

TEST(Configuration, IsFoundWithoutBeingNamed)
{
    const Shop shop(nowhere);
    const QString named = shop.file(u"a.ini"_s, "[register]\nurl = http://127.0.0.1:1/found/\n");
    const QDir folder = QFileInfo(named).dir();
    const auto describedWith = [](const QString& variable) {
        return run(u"env"_s, {variable, frhostProgram(), u"describe"_s}).out.toStdString();
    };
    EXPECT_THAT(describedWith(u"FRHOST_CONFIG="_s + named), HasSubstr("http://127.0.0.1:1/found/"));
    const QString own = u"XDG_CONFIG_HOME="_s + folder.path();
    EXPECT_THAT(describedWith(own), Not(HasSubstr("http://127.0.0.1:1/found/")));
    ASSERT_TRUE(
        folder.mkpath(u"frhost"_s) && QFile::rename(named, folder.filePath(u"frhost/register.ini"_s)));
    EXPECT_THAT(describedWith(own), HasSubstr("http://127.0.0.1:1/found/"));
}

TEST(Plugin, FileThatIsNotAPluginIsReported)
{
    const Shop shop(nowhere);
    const QString file = shop.file(u"libx.so"_s, "x");
    const Ran refused = run(frhostProgram(), {u"--plugin"_s, file, u"describe"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, file + u": not a fiscal-register plugin\n"_s);
}

} // namespace
