/*
 * Holds the names of US places and answers whether a region name is one of them. usStateNames()
 * maps postal codes to full names in one shared hash, and usOffshoreRegions adds two oceans that
 * have no code. isUsRegion() draws on both and compares full names, so "Maine" is a US region
 * while "ME" is not. The comparison is exact, so case and spacing must match. A name added to
 * either table is picked up by isUsRegion() with no further change.
 */
#pragma once

#include <QHash>
#include <QString>

/**
 * The US states, district, territories and freely associated states by postal code, as the
 * catalogue's `State` column names them, and the oceans its offshore US stations are listed
 * under. The catalogue tool names states with it; the state list puts these before the
 * countries abroad.
 */
[[nodiscard]] inline const QHash<QString, QString> &usStateNames()
{
    /* Built on the first call and shared by later ones; C++ makes the initialisation of a local
       static thread-safe, and const keeps the table unchanged afterwards. QHash keeps no order, so
       a caller that shows the names must sort them itself. Codes must stay unique: a second entry
       with the same code would replace the first. */
    static const QHash<QString, QString> names = {
        {QStringLiteral("AL"), QStringLiteral("Alabama")},
        {QStringLiteral("AK"), QStringLiteral("Alaska")},
        {QStringLiteral("AZ"), QStringLiteral("Arizona")},
        {QStringLiteral("AR"), QStringLiteral("Arkansas")},
        {QStringLiteral("CA"), QStringLiteral("California")},
        {QStringLiteral("CO"), QStringLiteral("Colorado")},
        {QStringLiteral("CT"), QStringLiteral("Connecticut")},
        {QStringLiteral("DE"), QStringLiteral("Delaware")},
        {QStringLiteral("DC"), QStringLiteral("District of Columbia")},
        {QStringLiteral("FL"), QStringLiteral("Florida")},
        {QStringLiteral("GA"), QStringLiteral("Georgia")},
        {QStringLiteral("HI"), QStringLiteral("Hawaii")},
        {QStringLiteral("ID"), QStringLiteral("Idaho")},
        {QStringLiteral("IL"), QStringLiteral("Illinois")},
        {QStringLiteral("IN"), QStringLiteral("Indiana")},
        {QStringLiteral("IA"), QStringLiteral("Iowa")},
        {QStringLiteral("KS"), QStringLiteral("Kansas")},
        {QStringLiteral("KY"), QStringLiteral("Kentucky")},
        {QStringLiteral("LA"), QStringLiteral("Louisiana")},
        {QStringLiteral("ME"), QStringLiteral("Maine")},
        {QStringLiteral("MD"), QStringLiteral("Maryland")},
        {QStringLiteral("MA"), QStringLiteral("Massachusetts")},
        {QStringLiteral("MI"), QStringLiteral("Michigan")},
        {QStringLiteral("MN"), QStringLiteral("Minnesota")},
        {QStringLiteral("MS"), QStringLiteral("Mississippi")},
        {QStringLiteral("MO"), QStringLiteral("Missouri")},
        {QStringLiteral("MT"), QStringLiteral("Montana")},
        {QStringLiteral("NE"), QStringLiteral("Nebraska")},
        {QStringLiteral("NV"), QStringLiteral("Nevada")},
        {QStringLiteral("NH"), QStringLiteral("New Hampshire")},
        {QStringLiteral("NJ"), QStringLiteral("New Jersey")},
        {QStringLiteral("NM"), QStringLiteral("New Mexico")},
        {QStringLiteral("NY"), QStringLiteral("New York")},
        {QStringLiteral("NC"), QStringLiteral("North Carolina")},
        {QStringLiteral("ND"), QStringLiteral("North Dakota")},
        {QStringLiteral("OH"), QStringLiteral("Ohio")},
        {QStringLiteral("OK"), QStringLiteral("Oklahoma")},
        {QStringLiteral("OR"), QStringLiteral("Oregon")},
        {QStringLiteral("PA"), QStringLiteral("Pennsylvania")},
        {QStringLiteral("RI"), QStringLiteral("Rhode Island")},
        {QStringLiteral("SC"), QStringLiteral("South Carolina")},
        {QStringLiteral("SD"), QStringLiteral("South Dakota")},
        {QStringLiteral("TN"), QStringLiteral("Tennessee")},
        {QStringLiteral("TX"), QStringLiteral("Texas")},
        {QStringLiteral("UT"), QStringLiteral("Utah")},
        {QStringLiteral("VT"), QStringLiteral("Vermont")},
        {QStringLiteral("VA"), QStringLiteral("Virginia")},
        {QStringLiteral("WA"), QStringLiteral("Washington")},
        {QStringLiteral("WV"), QStringLiteral("West Virginia")},
        {QStringLiteral("WI"), QStringLiteral("Wisconsin")},
        {QStringLiteral("WY"), QStringLiteral("Wyoming")},
        {QStringLiteral("AS"), QStringLiteral("American Samoa")},
        {QStringLiteral("GU"), QStringLiteral("Guam")},
        {QStringLiteral("MP"), QStringLiteral("Northern Mariana Islands")},
        {QStringLiteral("PR"), QStringLiteral("Puerto Rico")},
        {QStringLiteral("VI"), QStringLiteral("Virgin Islands")},
        {QStringLiteral("UM"), QStringLiteral("U.S. Minor Outlying Islands")},
        {QStringLiteral("FM"), QStringLiteral("Federated States of Micronesia")},
        {QStringLiteral("MH"), QStringLiteral("Marshall Islands")},
        {QStringLiteral("PW"), QStringLiteral("Palau")},
    };
    /* Handed out by reference, so callers read the one table without copying it. */
    return names;
}

/** The oceans offshore US stations are listed under. */
inline constexpr const char *usOffshoreRegions[] = {"Atlantic Ocean", "Pacific Ocean"};

/** Whether a `State` value of the catalogue is one of the US groups above. */
[[nodiscard]] inline bool isUsRegion(const QString &state)
{
    /* The oceans are not in the hash, so they need a pass of their own. "Pacific Ocean" matches on
       the second turn and returns before the hash is touched. */
    for (const char *ocean : usOffshoreRegions)
        if (state == QLatin1String(ocean))
            return true;
    /* Iterating a QHash yields its values, not its keys, so this compares "Alaska" and not "AK".
       The hash is keyed by code, so finding a name means walking the values. */
    for (const QString &name : usStateNames())
        if (name == state)
            return true;
    /* Reached by names of countries abroad, by an empty string and by bare codes such as "TX". */
    return false;
}
