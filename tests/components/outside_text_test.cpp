// Text from outside the app (the panel, a subscription, the notices channel, the engine, the
// user) is shown exactly as written wherever the kit or a screen shows it: markup in it is not
// drawn as markup and its links cannot be followed.
#include <QLabel>
#include <QTextEdit>

#include <functional>
#include <memory>

#include "components/bottom_sheet.h"
#include "components/card.h"
#include "components/confirm_dialog.h"
#include "components/state_view.h"
#include "components/switch_row.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/toast.h"
#include "pages/login/sign_in_scaffold.h"
#include "pages/notices/notice_dialog.h"
#include "pages/shell/error_banner.h"
#include "pages/shell/tab_placeholder_page.h"
#include "panel/models/notice.h"
#include "window_fixture.h"

namespace veyra {
namespace {

const QString kMarkup = QStringLiteral(R"(<b>x</b><a href="https://example.com/">y</a>)");

// Whether the label draws its text as written: as plain text, or as text that Qt's automatic
// choice would not take for markup.
bool showsLiterally(const QLabel& label) {
    return label.textFormat() == Qt::PlainText ||
           (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

bool followsNoLinks(const QLabel& label) {
    return !label.openExternalLinks() &&
           !(label.textInteractionFlags() &
             (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

// The label under root that holds exactly `text`.
QLabel* labelHolding(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

using OutsideTextTest = WindowFixture;

TEST_F(OutsideTextTest, EveryLabelShowsMarkupAsWritten) {
    struct Row {
        const char* where;
        // Shows kMarkup (or, for the notice body, its HTML-escaped form) in the window and
        // returns the widget that holds it.
        std::function<QWidget*(QWidget*)> show;
        QString shown;
    };
    const QString withPrefix = QStringLiteral("加载失败：") + kMarkup;
    const QList<Row> rows{
        {"toast", [](QWidget* w) { return Toast::show(w, kMarkup); }, kMarkup},
        {"confirm dialog title",
         [](QWidget* w) { return new ConfirmDialog(w, kMarkup, QStringLiteral("正文")); }, kMarkup},
        {"confirm dialog message",
         [](QWidget* w) { return new ConfirmDialog(w, QStringLiteral("标题"), kMarkup); }, kMarkup},
        {"state view error",
         [](QWidget* w) {
             auto* view = new StateView(w);
             view->showError(kMarkup);
             return view;
         },
         withPrefix},
        {"state view empty text",
         [](QWidget* w) {
             auto* view = new StateView(w);
             view->setEmptyText(kMarkup);
             return view;
         },
         kMarkup},
        {"bottom sheet title", [](QWidget* w) { return new BottomSheet(w, kMarkup); }, kMarkup},
        {"section title", [](QWidget* w) { return new SectionFrame(kMarkup, w); }, kMarkup},
        {"switch row title",
         [](QWidget* w) { return new SwitchRow(kMarkup, QStringLiteral("说明"), w); }, kMarkup},
        {"switch row subtitle",
         [](QWidget* w) { return new SwitchRow(QStringLiteral("标题"), kMarkup, w); }, kMarkup},
        {"text field error",
         [](QWidget* w) {
             auto* field = new TextField(QStringLiteral("邮箱"), w);
             field->setErrorText(kMarkup);
             return field;
         },
         kMarkup},
        {"notice title",
         [](QWidget* w) { return new NoticeDialog(w, Notice(1, kMarkup, QStringLiteral("正文"))); },
         kMarkup},
        {"notice body (escaped markup in the HTML)",
         [](QWidget* w) {
             return new NoticeDialog(
                 w, Notice(1, QStringLiteral("公告"),
                           QStringLiteral(
                               R"(&lt;b&gt;x&lt;/b&gt;&lt;a href="https://example.com/"&gt;)"
                               R"(y&lt;/a&gt;)")));
         },
         kMarkup},
        {"sign-in screen label",
         [](QWidget* w) {
             auto* scaffold = new SignInScaffold(w);
             scaffold->addLabel(kMarkup, QFont(), &ColorScheme::onSurface);
             return scaffold;
         },
         kMarkup},
        {"tab page note",
         [](QWidget* w) { return new TabPlaceholderPage(QStringLiteral("主页"), kMarkup, w); },
         kMarkup},
        {"kit label", [](QWidget* w) { return new TextLabel(kMarkup, w); }, kMarkup},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        std::unique_ptr<QWidget> root(row.show(window()));
        QLabel* label = labelHolding(root.get(), row.shown);
        if (label == nullptr) {
            label = qobject_cast<QLabel*>(root.get());
        }
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text(), row.shown);
        EXPECT_TRUE(showsLiterally(*label));
        EXPECT_TRUE(followsNoLinks(*label));
    }
}

TEST_F(OutsideTextTest, AKitLabelShowsMarkupOnlyWhenAskedTo) {
    TextLabel rich(QStringLiteral("<b>粗体</b>"), window(), LabelMarkup::rich);
    EXPECT_EQ(rich.textFormat(), Qt::RichText);
    EXPECT_TRUE(followsNoLinks(rich));
}

TEST_F(OutsideTextTest, TheErrorBannerAndItsDetailsShowEngineTextAsWritten) {
    ErrorBanner banner(window());
    banner.resize(window()->width(), 80);
    banner.setError(kMarkup + QStringLiteral("\n第二行"), {kMarkup});
    EXPECT_EQ(banner.shownText(), kMarkup);

    ErrorDetailsDialog details(window(), kMarkup, {kMarkup});
    const QString body = details.body()->toPlainText();
    // Once as the message and once in the logs: drawn as markup, only "xy" would remain.
    EXPECT_EQ(body.count(kMarkup), 2) << body.toStdString();
    EXPECT_FALSE(details.body()->textInteractionFlags() &
                 (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

}  // namespace
}  // namespace veyra
