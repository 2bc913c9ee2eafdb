#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

#include "panel/models/coupon.h"
#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

class QLabel;
class QScrollArea;

namespace veyra {

class AppContainer;
class Button;
class PayMethodSheet;
class PeriodGrid;
class TextField;
class TextLabel;

// One plan: what it includes, its periods with savings, a coupon row and "立即购买", which
// creates the order and opens the payment methods.
class PlanDetailPage : public QWidget {
    Q_OBJECT
public:
    PlanDetailPage(AppContainer& container, Plan plan, QWidget* parent = nullptr);
    // The payment sheet lives on the window: it goes with the page.
    ~PlanDetailPage() override;

    const Plan& plan() const { return m_plan; }
    std::optional<SubscriptionPeriod> selectedPeriod() const;
    const std::optional<Coupon>& acceptedCoupon() const { return m_coupon; }
    // In fen: the selected period's price, and that less the accepted coupon.
    qint64 fullPrice() const;
    qint64 finalPrice() const;

    PeriodGrid* periodGrid() const { return m_grid; }
    TextField* couponField() const { return m_couponField; }
    Button* verifyButton() const { return m_verify; }
    Button* buyButton() const { return m_buy; }
    Button* backButton() const { return m_back; }
    QString finalPriceText() const;
    // The struck-through full price, empty while it is hidden.
    QString struckPriceText() const;
    QString couponNote() const;
    QStringList featureRows() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    PayMethodSheet* payMethodSheet() const;

    QCoro::Task<> applyCoupon();
    QCoro::Task<> buy();

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFeatures();
    QWidget* buildCouponRow();
    QWidget* buildBuyBar();
    void refreshPrices();
    void refreshColors();
    void paid();

    AppContainer& m_container;
    Plan m_plan;
    std::optional<Coupon> m_coupon;
    bool m_checking = false;
    bool m_buying = false;
    Button* m_back;
    TextLabel* m_title;
    QScrollArea* m_scroll;
    PeriodGrid* m_grid = nullptr;
    TextField* m_couponField = nullptr;
    Button* m_verify = nullptr;
    TextLabel* m_couponNote = nullptr;
    TextLabel* m_struck = nullptr;
    TextLabel* m_final = nullptr;
    Button* m_buy = nullptr;
    QWidget* m_features = nullptr;
    QPointer<PayMethodSheet> m_sheet;
};

}  // namespace veyra
