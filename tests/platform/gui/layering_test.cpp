#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gmock/gmock.h>

namespace veyra {
namespace {

// The NEEDED entries of an ELF file's dynamic section, as readelf lists them.
QStringList neededLibraries(const QString& path) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), path});
    if (!readelf.waitForFinished(60000) || readelf.exitCode() != 0) {
        ADD_FAILURE() << "readelf failed on " << path.toStdString() << ": "
                      << readelf.readAllStandardError().toStdString();
        return {};
    }
    QStringList needed;
    for (const QByteArray& line : readelf.readAllStandardOutput().split('\n')) {
        if (!line.contains("(NEEDED)")) {
            continue;
        }
        const qsizetype open = line.indexOf('[');
        const qsizetype close = line.indexOf(']', open);
        if (open >= 0 && close > open) {
            needed.append(QString::fromUtf8(line.mid(open + 1, close - open - 1)));
        }
    }
    return needed;
}

bool linksWebEngine(const QStringList& needed) {
    return std::any_of(needed.begin(), needed.end(), [](const QString& library) {
        return library.startsWith(QStringLiteral("libQt6WebEngine"));
    });
}

bool linksSecureStoreLibraries(const QStringList& needed) {
    return std::any_of(needed.begin(), needed.end(), [](const QString& library) {
        return library.startsWith(QStringLiteral("libqt6keychain")) ||
               library.startsWith(QStringLiteral("libsecret"));
    });
}

class Layering : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty()) {
            GTEST_SKIP() << "readelf (binutils) is not installed";
        }
    }
    static QString built(const QString& relative) {
        return QDir(QStringLiteral(VEYRA_BIN_DIR)).absoluteFilePath(relative);
    }
};

// Only the web-view module may pull in the browser engine: the app library and the host must
// stay light for every start that never opens a web page.
TEST_F(Layering, OnlyTheWebViewModuleLinksQtWebEngine) {
    const QString module = built(QStringLiteral("../lib/veyra/plugins/libveyra_webview.so"));
    const QString library = built(QStringLiteral("../lib/veyra/libveyra.so"));
    const QString host = built(QStringLiteral("veyra"));
    for (const QString& file : {module, library, host}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString() << " is not built";
    }

    // The check itself must be able to see the engine where it is.
    EXPECT_TRUE(linksWebEngine(neededLibraries(module)));
    EXPECT_FALSE(linksWebEngine(neededLibraries(library))) << "libveyra.so links QtWebEngine";
    EXPECT_FALSE(linksWebEngine(neededLibraries(host))) << "veyra links QtWebEngine";
}

// Only the secure-store module may pull in QtKeychain and the libraries under it: a start with
// nothing stored must not map them.
TEST_F(Layering, OnlyTheSecureStoreModuleLinksQtKeychain) {
    const QString module = built(QStringLiteral("../lib/veyra/plugins/libveyra_securestore.so"));
    const QString library = built(QStringLiteral("../lib/veyra/libveyra.so"));
    const QString host = built(QStringLiteral("veyra"));
    for (const QString& file : {module, library, host}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString() << " is not built";
    }

    EXPECT_TRUE(linksSecureStoreLibraries(neededLibraries(module)));
    EXPECT_FALSE(linksSecureStoreLibraries(neededLibraries(library)))
        << "libveyra.so links QtKeychain";
    EXPECT_FALSE(linksSecureStoreLibraries(neededLibraries(host))) << "veyra links QtKeychain";
}

}  // namespace
}  // namespace veyra
