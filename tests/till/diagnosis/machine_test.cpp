#include "till/diagnosis/machine.h"

#include "tests/support/textfile.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace till;

TEST(Machine, HasRoomWhereAFileCanBeWritten)
{
    const TextFiles files;
    EXPECT_TRUE(spaceFor(files.path() + u"/not/there/yet.db"_s).text.contains(u"MiB"_s));
    EXPECT_EQ(spaceFor(u"/proc/nothing/journal.db"_s).grade, Grade::Warning);
    constexpr qint64 mebibyte = 1024 * 1024;
    EXPECT_EQ(judgeSpace(u"f"_s, true, 100 * mebibyte).grade, Grade::Good);
    EXPECT_EQ(judgeSpace(u"f"_s, true, 100 * mebibyte - 1).text, u"f: only 99 MiB are left. Make room."_s);
    EXPECT_EQ(judgeSpace(u"f"_s, false, 100 * mebibyte).grade, Grade::Warning);
}

TEST(Machine, NeedsALocaleOfUtf8ThatIsInstalled)
{
    EXPECT_EQ(judgeLocale(u"C.UTF-8"_s, u"UTF-8"_s).grade, Grade::Note);
    EXPECT_TRUE(judgeLocale(u"ru_RU.utf8"_s, u"ANSI_X3.4-1968"_s)
                    .text.startsWith("ru_RU.utf8 is not installed on this machine"_L1));
    EXPECT_TRUE(judgeLocale(u"C"_s, u"ANSI_X3.4-1968"_s).text.contains("is not UTF-8"_L1));
}

TEST(Machine, ResolvesNames)
{
    EXPECT_EQ(resolved(u"127.0.0.1"_s).text, u"127.0.0.1: 127.0.0.1"_s);
    EXPECT_EQ(resolved(u"a..b"_s).grade, Grade::Warning);
}

TEST(Machine, NamesTheProxyWithoutItsPassword)
{
    EXPECT_EQ(proxyFinding(u"http://user:canary@proxy:1"_s, {}).text, u"http://user:***@proxy:1"_s);
    EXPECT_EQ(proxyFinding({}, {}).text, u"none"_s);
    EXPECT_TRUE(proxyFinding({}, {u"https_proxy"_s}).text.contains(u"https_proxy"_s));
}

TEST(Machine, TellsWhatMattersOfItself)
{
    RegisterConfig config;
    config.warnings = {u"others can read it"_s};
    QStringList subjects;
    for (const Finding& finding : lookAtMachine(config, {u"/tmp/a"_s}))
        subjects << finding.subject;
    EXPECT_EQ(subjects.join(u' ').toStdString(), "System Time zone Locale Proxy Permissions Space");
}

} // namespace
