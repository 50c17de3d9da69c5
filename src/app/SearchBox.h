#pragma once

#include <QComboBox>

namespace skimora {

// The search text box: an editable combo box that keeps its accessible name (its label's
// text) whatever is typed into it. Qt names an editable combo box on this platform by its text,
// so a screen reader would call the box by the words typed into it; the text stays its value.
// To assistive tools it holds, as any combo box, the list of its entries and its text field.
class SearchBox : public QComboBox {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);
};

}  // namespace skimora
