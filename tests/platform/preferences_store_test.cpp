/*
 * Tests QSettingsPreferencesStore against an INI file in a per-test temporary directory. Most
 * tests write through one instance and read through reopen(), a fresh instance over the same file,
 * so each value must survive a round trip through disk. The cases cover several behaviours: every
 * value type coming back as written, including edge values; typed reads of a value stored as
 * another type; immediate saving and key removal; overwriting with a different type; and a write
 * that cannot be saved raising AppError.
 */
#include "core/error.h"
#include "platform/system/qsettings_preferences_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <memory>

namespace veyra {
namespace {

class PreferencesStoreTest : public ::testing::Test {
protected:
    // The prefs subdirectory does not exist beforehand, so the writes also depend on the parent
    // directory being created.
    QString filePath() const { return m_dir.filePath(QStringLiteral("prefs/veyra.ini")); }
    // A fresh instance on the same file: what the next start of the app sees.
    std::unique_ptr<QSettingsPreferencesStore> reopen() const {
        return std::make_unique<QSettingsPreferencesStore>(filePath());
    }

    // Removed with its contents when the fixture is destroyed, so every test starts with no file.
    QTemporaryDir m_dir;
};

TEST_F(PreferencesStoreTest, EveryTypeComesBackAsWrittenAfterARestart) {
    {
        QSettingsPreferencesStore store(filePath());
        store.setBool(QStringLiteral("flag_on"), true);
        store.setBool(QStringLiteral("flag_off"), false);
        // Larger than a 32-bit int can hold, so a truncated store would read back a different
        // number.
        store.setInt(QStringLiteral("big"), Q_INT64_C(1893456000123));
        store.setInt(QStringLiteral("negative"), -7);
        // Comma, quote, semicolon, equals sign and brackets all have meaning in INI syntax and
        // must come back unchanged.
        store.setString(QStringLiteral("text"), QStringLiteral("智能分流, \"quoted\" ; = [x]"));
        store.setString(QStringLiteral("empty_text"), QString());
        // A string that reads like a bool must still come back as a string.
        store.setString(QStringLiteral("looks_like_bool"), QStringLiteral("true"));
        store.setStringList(QStringLiteral("one"), {QStringLiteral("only")});
        // The one-element, empty and many-element lists, with a comma inside one element and an
        // empty element, must each keep their exact shape.
        store.setStringList(QStringLiteral("none"), {});
        store.setStringList(QStringLiteral("many"),
                            {QStringLiteral("a,b"), QString(), QStringLiteral("节点")});
    }
    const auto store = reopen();

    EXPECT_EQ(store->getBool(QStringLiteral("flag_on")), true);
    EXPECT_EQ(store->getBool(QStringLiteral("flag_off")), false);
    EXPECT_EQ(store->getInt(QStringLiteral("big")), Q_INT64_C(1893456000123));
    EXPECT_EQ(store->getInt(QStringLiteral("negative")), -7);
    EXPECT_EQ(store->getString(QStringLiteral("text")),
              QStringLiteral("智能分流, \"quoted\" ; = [x]"));
    EXPECT_EQ(store->getString(QStringLiteral("empty_text")), QString());
    EXPECT_EQ(store->getString(QStringLiteral("looks_like_bool")), QStringLiteral("true"));
    EXPECT_EQ(store->getStringList(QStringLiteral("one")), QStringList{QStringLiteral("only")});
    EXPECT_EQ(store->getStringList(QStringLiteral("none")), QStringList());
    EXPECT_EQ(store->getStringList(QStringLiteral("many")),
              (QStringList{QStringLiteral("a,b"), QString(), QStringLiteral("节点")}));
}

TEST_F(PreferencesStoreTest, AValueReadAsAnotherTypeGivesNothing) {
    QSettingsPreferencesStore store(filePath());
    store.setString(QStringLiteral("number_text"), QStringLiteral("42"));
    store.setBool(QStringLiteral("flag"), true);
    store.setInt(QStringLiteral("count"), 1);
    store.setStringList(QStringLiteral("list"), {QStringLiteral("x")});
    const auto reopened = reopen();

    // Both the writing instance and a reopened one are checked, so a type mismatch gives nullopt
    // from memory and from disk alike.
    for (const PreferencesStore* s : {static_cast<const PreferencesStore*>(&store),
                                      static_cast<const PreferencesStore*>(reopened.get())}) {
        EXPECT_EQ(s->getInt(QStringLiteral("number_text")), std::nullopt);
        EXPECT_EQ(s->getBool(QStringLiteral("number_text")), std::nullopt);
        EXPECT_EQ(s->getString(QStringLiteral("flag")), std::nullopt);
        EXPECT_EQ(s->getInt(QStringLiteral("flag")), std::nullopt);
        EXPECT_EQ(s->getBool(QStringLiteral("count")), std::nullopt);
        EXPECT_EQ(s->getStringList(QStringLiteral("count")), std::nullopt);
        EXPECT_EQ(s->getString(QStringLiteral("list")), std::nullopt);
        // An absent key also gives nullopt.
        EXPECT_EQ(s->getBool(QStringLiteral("absent")), std::nullopt);
    }
}

TEST_F(PreferencesStoreTest, WritesAreOnDiskAtOnceAndRemoveForgetsTheKey) {
    QSettingsPreferencesStore store(filePath());
    store.setInt(QStringLiteral("kept"), 1);
    store.setString(QStringLiteral("dropped"), QStringLiteral("x"));
    // Seen by another instance without this one being destroyed or synced by hand.
    EXPECT_EQ(reopen()->getString(QStringLiteral("dropped")), QStringLiteral("x"));

    store.remove(QStringLiteral("dropped"));
    // Removing a key that was never set has no effect on the others.
    store.remove(QStringLiteral("never_there"));

    EXPECT_FALSE(store.contains(QStringLiteral("dropped")));
    EXPECT_TRUE(store.contains(QStringLiteral("kept")));
    const auto reopened = reopen();
    EXPECT_FALSE(reopened->contains(QStringLiteral("dropped")));
    EXPECT_EQ(reopened->getInt(QStringLiteral("kept")), 1);
}

TEST_F(PreferencesStoreTest, AnOverwriteWithAnotherTypeReplacesTheValue) {
    QSettingsPreferencesStore store(filePath());
    store.setInt(QStringLiteral("key"), 5);
    store.setStringList(QStringLiteral("key"), {QStringLiteral("5")});

    // The int written first is gone; only the later list remains for the key.
    EXPECT_EQ(reopen()->getInt(QStringLiteral("key")), std::nullopt);
    EXPECT_EQ(reopen()->getStringList(QStringLiteral("key")), QStringList{QStringLiteral("5")});
}

TEST_F(PreferencesStoreTest, AWriteThatCannotBeSavedThrows) {
    // The store's file path is taken by a directory, so the file can never be written.
    ASSERT_TRUE(QDir().mkpath(filePath()));
    QSettingsPreferencesStore store(filePath());

    // The failure surfaces in the setter itself rather than being deferred.
    EXPECT_THROW(store.setBool(QStringLiteral("flag"), true), AppError);
}

}  // namespace
}  // namespace veyra
