#include "ProgramIcon.h"

namespace skimora {

QIcon programIcon() {
    return QIcon(QStringLiteral(":/icons/example.skimora.Skimora.svg"));
}

}  // namespace skimora
