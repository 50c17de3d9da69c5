#include "HelpAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "HelpPageKit.h"
#include "HelpPicture.h"
#include "HelpWindow.h"

namespace skimora {

namespace {

// A label with a role of its own, named by its text.
class RoleLabelAccessible : public QAccessibleWidget {
public:
    RoleLabelAccessible(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) {
            return static_cast<QLabel*>(widget())->text();
        }
        return own;
    }
};

// A paragraph reads as its whole text; only its links and pictures stand in it as parts, the
// pieces of text it is laid out in do not.
class ParagraphAccessible : public QAccessibleWidget {
public:
    explicit ParagraphAccessible(HelpParagraph* paragraph)
        : QAccessibleWidget(paragraph, QAccessible::Paragraph) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? paragraph()->sentences() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(paragraph()->parts().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*>& parts = paragraph()->parts();
        return index >= 0 && index < parts.size()
                   ? QAccessible::queryAccessibleInterface(parts.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) {
            return -1;
        }
        return static_cast<int>(
            paragraph()->parts().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    HelpParagraph* paragraph() const { return static_cast<HelpParagraph*>(widget()); }
};

// A page, named by its heading.
class PageAccessible : public QAccessibleWidget {
public:
    explicit PageAccessible(HelpPage* page) : QAccessibleWidget(page, QAccessible::PropertyPage) {}

    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) {
            return static_cast<HelpPage*>(widget())->title();
        }
        return own;
    }
};

QAccessibleInterface* helpAccessible(const QString& className, QObject* object) {
    // Asked for each class of an object from the most derived up: answering for the class itself
    // only leaves every other object to Qt.
    const auto is = [&](const QMetaObject& type) {
        return className == QLatin1String(type.className());
    };
    if (is(HelpWindow::staticMetaObject)) {
        // Qt's interface for a plain widget says "client area", a mere filler to screen readers,
        // even for a top-level window: the help window is a window, named by its caption.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (is(HelpPage::staticMetaObject)) {
        return new PageAccessible(static_cast<HelpPage*>(object));
    }
    if (is(HelpHeading::staticMetaObject)) {
        return new RoleLabelAccessible(static_cast<QLabel*>(object), QAccessible::Heading);
    }
    if (is(HelpParagraph::staticMetaObject)) {
        return new ParagraphAccessible(static_cast<HelpParagraph*>(object));
    }
    if (is(HelpTextBox::staticMetaObject)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    }
    if (is(HelpPicture::staticMetaObject) || is(HelpButtonPicture::staticMetaObject)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace

void installHelpAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(helpAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace skimora
