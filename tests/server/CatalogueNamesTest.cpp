// The catalogue and the server come from the same harmonics file: every station the
// app lists must be one the server knows by exactly that name.
#include "HarmonicsFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace marlune::tide::test {

TEST(CatalogueNames, EveryCatalogueStationIsKnownToTheServer)
{
    std::vector<std::string> unknown;
    int rows = 0;
    bool sawNonAscii = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cat"));
        db.setDatabaseName(QStringLiteral(MARLUNE_CATALOGUE_FILE));
        ASSERT_TRUE(db.open());
        QSqlQuery q(QStringLiteral("SELECT Description FROM tidestations"), db);
        while (q.next()) {
            ++rows;
            const QByteArray name = q.value(0).toString().toUtf8();
            sawNonAscii = sawNonAscii || name.contains('\xc3');
            if (!harmonics().find(name.toStdString()))
                unknown.push_back(name.toStdString());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cat"));
    EXPECT_GT(rows, 4000);
    EXPECT_TRUE(sawNonAscii) << "names with accents (Mayagüez) should be in the catalogue";
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " unknown, first: " << unknown.front();
}

} // namespace marlune::tide::test
