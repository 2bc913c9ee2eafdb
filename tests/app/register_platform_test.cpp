/*
 * Checks that building the platform from a list of facility registrations survives failures: a
 * registration that throws leaves its slot null and prints one console line naming it, while the
 * others still land. ConsoleCapture swaps in a Qt message handler for as long as it lives so those
 * lines can be counted. mapped reads the process's own memory map to tell whether a shared library
 * has been loaded. The desktop test runs the real registration with a parent window and expects
 * every slot filled without the browser engine or keychain libraries mapped.
 */
#include "platform/gui/register_platform.h"
#include "core/error.h"
#include "platform/memory/memory_platform.h"

#include <QFile>
#include <QStringList>
#include <QWidget>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

// Collects the warnings printed while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() {
        // s_lines is static because a Qt message handler is a plain function pointer with no
        // object to hold state; clearing it here means only messages printed after construction
        // are counted.
        s_lines.clear();
        // The replaced handler is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(&ConsoleCapture::collect);
    }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        s_lines.append(message);
    }

    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// /proc/self/maps lists the files mapped into this process, so a substring match on a library's
// base name tells whether it was loaded; a file that cannot be opened answers false.
bool mapped(const QByteArray& library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(RegisterFacilities, AFailingFacilityPrintsOneLineEachAndTheOthersAreRegistered) {
    const MemoryPlatform memory = makeMemoryPlatform();
    // One registration throws a library error and another throws a bare int, so typed and untyped
    // exceptions are both covered, with working registrations before, between and after them.
    const QList<FacilityRegistration> registrations = {
        {QStringLiteral("preferences store"),
         [&](Platform& p) { p.preferences = memory.preferences; }},
        {QStringLiteral("secure store"),
         [](Platform&) { throw SecureStoreError(QStringLiteral("no secret service")); }},
        {QStringLiteral("clipboard"), [&](Platform& p) { p.clipboard = memory.clipboard; }},
        {QStringLiteral("tray icon"), [](Platform&) { throw 42; }},
        {QStringLiteral("window manager"),
         [&](Platform& p) { p.windowManager = memory.windowManager; }},
    };

    ConsoleCapture console;
    const Platform platform = registerFacilities(registrations);

    EXPECT_EQ(platform.preferences, memory.preferences);
    EXPECT_EQ(platform.clipboard, memory.clipboard);
    EXPECT_EQ(platform.windowManager, memory.windowManager);
    EXPECT_EQ(platform.secureStore, nullptr);
    EXPECT_EQ(platform.trayIcon, nullptr);
    // Two lines, one per failing facility, in registration order; the first also carries the typed
    // error's own message.
    ASSERT_THAT(console.lines(), SizeIs(2));
    EXPECT_THAT(console.lines()[0].toStdString(), HasSubstr("secure store"));
    EXPECT_THAT(console.lines()[0].toStdString(), HasSubstr("no secret service"));
    EXPECT_THAT(console.lines()[1].toStdString(), HasSubstr("tray icon"));
}

TEST(RegisterFacilities,
     TheDesktopRegistersEveryFacilityWithoutLoadingTheBrowserEngineOrTheKeychain) {
    QWidget window;
    const Platform platform = registerPlatformFacilities(&window);

    EXPECT_NE(platform.preferences, nullptr);
    EXPECT_NE(platform.secureStore, nullptr);
    EXPECT_NE(platform.launchAtLogin, nullptr);
    EXPECT_NE(platform.packageInfo, nullptr);
    EXPECT_NE(platform.urlOpener, nullptr);
    EXPECT_NE(platform.clipboard, nullptr);
    EXPECT_NE(platform.fileDialogs, nullptr);
    EXPECT_NE(platform.networkInterfaces, nullptr);
    EXPECT_NE(platform.tcpConnector, nullptr);
    EXPECT_NE(platform.processLauncher, nullptr);
    EXPECT_NE(platform.windowManager, nullptr);
    EXPECT_NE(platform.trayIcon, nullptr);
    EXPECT_NE(platform.webViews, nullptr);
    // Registering the desktop facilities must not load these libraries, checked by their
    // shared-object names.
    EXPECT_FALSE(mapped("libQt6WebEngine"));
    EXPECT_FALSE(mapped("libqt6keychain"));
}

}  // namespace
}  // namespace veyra
