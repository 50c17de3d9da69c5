#include "HelpLink.h"

#include "HelpPageKit.h"

namespace skimora {

HelpLink::HelpLink(const QString& text, const QFont& base, bool followable,
                   const QColor& background, QWidget* parent)
    : LinkLabel(followable, parent) {
    QFont f = base;
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, helpLinkColor(background, f));
    setPalette(p);
    setText(text);
    // Screen readers should not spell out the doubled blanks some captions carry.
    setAccessibleName(text.simplified());
    if (followable) {
        setAccessibleDescription(tr("Opens the help page on this topic"));
        connect(this, &LinkLabel::activated, this, &LinkLabel::clicked);
    }
}

}  // namespace skimora
