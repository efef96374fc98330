/*
 * Runs a catalogue read with at most one repair and one retry, turning database errors into log
 * lines and a failed load state.
 */
#include "views/CatalogueRead.h"

#include "Formatter.h"
#include "comps/DBHelper.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCatalogueRead, "marlune.catalogue", QtWarningMsg)

bool readCatalogue(const QString &storageDir, LoadState *state, const std::function<void()> &read)
{
    for (int attempt = 0;; ++attempt) {
        try {
            read();
            return true;
        } catch (const DatabaseError &error) {
            qCWarning(lcCatalogueRead) << "catalogue not read:" << error.what();
        }
        bool healed = false;
        try {
            // The attempt check comes first, so a second failed read ends the loop without another
            // repair; a repair that throws leaves healed false.
            healed = attempt == 0 && DBHelper(storageDir).healCatalogue().has_value();
        } catch (const DatabaseError &error) {
            qCWarning(lcCatalogueRead) << "catalogue not repaired:" << error.what();
        }
        if (!healed) {
            state->setFailure(Formatter::catalogueFault());
            return false;
        }
    }
}
