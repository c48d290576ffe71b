#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LoadCase {
    const char *name;
    // Puts what the program finds as libcurl.so.4 into the folder.
    void (*provide)(const QString &folder);
    // The reason the request fails with; <folder> stands for the folder.
    QString reason;
};

void PrintTo(const LoadCase &c, std::ostream *out)
{
    *out << c.name;
}

class CurlLoadingTest : public ::testing::TestWithParam<LoadCase> {};

// libcurl is loaded on the first request: when the library found cannot
// serve, the request fails naming the library and what is wrong with it.
TEST_P(CurlLoadingTest, ARequestNamesTheLibraryThatCannotServe)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    GetParam().provide(folder.path());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
    child.setProcessEnvironment(environment);

    child.start(QStringLiteral(URL_CONNECTION_CHILD), {QStringLiteral("report"), QStringLiteral("https://127.0.0.1:1/")});

    ASSERT_TRUE(child.waitForFinished(30'000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), QString(GetParam().reason).replace(QStringLiteral("<folder>"), folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    URLConnection, CurlLoadingTest,
    ::testing::Values(
        LoadCase{"NotALibrary",
                 [](const QString &folder) {
                     QFile file(QDir(folder).filePath(QStringLiteral("libcurl.so.4")));
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                     ASSERT_EQ(file.write("not a library"), 13);
                 },
                 QStringLiteral("libcurl.so.4 could not be loaded: <folder>/libcurl.so.4: file too short")},
        LoadCase{"TooOld",
                 [](const QString &folder) {
                     ASSERT_TRUE(QFile::copy(QStringLiteral(OLD_CURL_STUB), QDir(folder).filePath(QStringLiteral("libcurl.so.4"))));
                 },
                 QStringLiteral("libcurl 7.86.0 is too old: 7.87.0 or later is needed.")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
