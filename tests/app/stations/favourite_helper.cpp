// One run of the app's catalogue side, for tests that need a restart in between:
//   favourite_helper STORAGE set NAME 0|1   writes the station's favourite flag
//   favourite_helper STORAGE list           prints the favourites, one a line
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/TideStation.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    try {
        if (args.size() == 5 && args.at(2) == QLatin1String("set")) {
            // As the detail view does it: the record as read, with its flag flipped.
            for (const auto &s : DBHelper(args.at(1)).loadTideStations()) {
                if (s->StationDescription != args.at(3))
                    continue;
                s->Favorite = args.at(4) == QLatin1String("1");
                return DBHelper(args.at(1)).updateTideStation(*s) ? 0 : 3;
            }
            return 3;
        }
        if (args.size() == 3 && args.at(2) == QLatin1String("list")) {
            for (const auto &s :
                 DBHelper(args.at(1)).loadTideStations(StationCondition::favourites()))
                out << s->StationDescription << '\n';
            return 0;
        }
    } catch (const DatabaseError &error) {
        QTextStream(stderr) << error.what() << '\n';
        return 2;
    }
    QTextStream(stderr) << "usage: favourite_helper STORAGE set NAME 0|1 | STORAGE list\n";
    return 1;
}
