#pragma once

#include "LinkLabel.h"

namespace skimora {

// A green underlined word of the help pages, in a green readable on the background it stands on.
// A followable one leads to a page, from a click or from the keyboard (clicked() stands for
// both); a plain one only looks like a link.
class HelpLink : public LinkLabel {
    Q_OBJECT
public:
    HelpLink(const QString& text, const QFont& base, bool followable, const QColor& background,
             QWidget* parent = nullptr);
};

}  // namespace skimora
