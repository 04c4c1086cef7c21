#include "hostcli/diagnosis/maskedconfiguration.h"

#include "tests/support/textfile.h"

#include <gtest/gtest.h>

namespace {

using frhost::maskedConfiguration;

TEST(MaskedConfiguration, ShowsOnlyWhatIsHarmless)
{
    const TextFiles files;
    const QString file = files.file("r.ini", R"([register]
# formerly canary
url = https://user:canary@service.example/v4/
login = canary
password = canary
passwordFile = canary
canary = x
groupCode = g
[driverOptions]
0x10 = off
[transport]
proxy = http://u:canary@p:1
[queue]
store = q.db
)");
    EXPECT_EQ(maskedConfiguration(file).toStdString(), R"([register]
url = https://user:***@service.example/v4/
login = ***
password = ***
passwordFile = ***
*** = ***
groupCode = g
[driverOptions]
0x10 = off
[transport]
proxy = http://u:***@p:1
[queue]
store = q.db
)");
}

TEST(MaskedConfiguration, SaysWhyThereIsNone)
{
    const TextFiles files;
    const std::string broken = maskedConfiguration(files.file("r.ini", "[register]\ncanary\n")).toStdString();
    EXPECT_EQ(broken.find("canary"), std::string::npos) << broken;
    EXPECT_NE(broken.find("r.ini:2: "), std::string::npos) << broken;
    EXPECT_TRUE(maskedConfiguration(QStringLiteral("/nonexistent/r.ini")).contains("No such file"));
}

} // namespace
