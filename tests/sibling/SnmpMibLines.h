/*
 * Supplies pieces of MIB text as lists with one string per line and no line ends, ready to be
 * compared or joined. headLines fills the caller's values into fixed text, while the two constant
 * lists never vary. The pieces depend on each other through the names in them: kOutBlocks hangs
 * its objects under `data` and kTrapsHead under `application`, and both names are defined by
 * headLines. Blanks and tabs inside the strings are part of the text, including the leading blank
 * of some lines, so tidying them changes what a test expects.
 */
#pragma once
// The fixed lines of the MIB module, typed in line by line, for the MIB
// tests: the head (with the organisation, contact lines and enterprise number
// given), the write blocks and the start of the notifications.

#include <QStringList>

namespace snmp_test {

// clang-format off

inline QStringList headLines(const QString &org, const QStringList &contact, const QString &number)
{
    // The parameters are inserted as they are, without escaping, so a double quote in `org` would
    // end the quoted text early.
    QStringList head = {
        "GATEWAY DEFINITIONS ::= BEGIN",
        "IMPORTS",
        "       MODULE-IDENTITY,OBJECT-TYPE",
        "         FROM SNMPv2-SMI",
        "         DisplayString, TimeStamp",
        "         FROM SNMPv2-TC",
        "         enterprises",
        "         FROM RFC1155-SMI;",
        "",
        "identity MODULE-IDENTITY",
        "    LAST-UPDATED \"201701310000Z\"",
        "    ORGANIZATION \"" + org + "\"",
        "    CONTACT-INFO",
    };
    // The first contact line gets a tab, a blank and the opening quote, later ones four blanks,
    // and the last one the closing quote. With A and B the lines are a tab, a blank and "A, then
    // four blanks and B". A single line gets both quotes, and an empty list adds nothing after
    // CONTACT-INFO.
    for (qsizetype i = 0; i < contact.size(); ++i)
        head << (i == 0 ? "\t \"" : "    ") + contact.at(i) + (i == contact.size() - 1 ? "\"" : "");
    // `number` goes in as text and becomes the node under enterprises from which the other
    // identifiers descend. The input blocks are read-only, and the last line opens branch 9 of
    // bufferin, right after the eight blocks.
    head << QStringList{
        "    DESCRIPTION",
        "\t\"MIB objects for agent module \"",
        "    REVISION     \"201701310000Z\"",
        "    DESCRIPTION",
        "\t\"Corrected notification \"",
        "    REVISION     \"200202060000Z\"",
        "    DESCRIPTION",
        "\t\"First draft\"",
        "    ::= { zantor 2 }",
        "zantor          OBJECT IDENTIFIER ::= { enterprises " + number + " }",
        "gateway OBJECT IDENTIFIER::= { zantor 1 }",
        "application OBJECT IDENTIFIER::= { gateway 1 }",
        "data OBJECT IDENTIFIER::= { application 1 }",
        "hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 1}",
        "countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { data 2}",
        "countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  DESCRIPTION \"\" ::= { data 3}",
        "bufferin OBJECT IDENTIFIER::= { data 4 }",
        "bufferinblk1 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.1\" ::= { bufferin 1 }",
        "bufferinblk2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.2\" ::= { bufferin 2 }",
        "bufferinblk3 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.3\" ::= { bufferin 3 }",
        "bufferinblk4 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.4\" ::= { bufferin 4 }",
        "bufferinblk5 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.5\" ::= { bufferin 5 }",
        "bufferinblk6 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.6\" ::= { bufferin 6 }",
        "bufferinblk7 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.7\" ::= { bufferin 7 }",
        "bufferinblk8 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"data block n.8\" ::= { bufferin 8 }",
        " bufferinval OBJECT IDENTIFIER::= { bufferin 9 }",
    };
    return head;
}

// Mirrors the input blocks of headLines, but as node 5 of data instead of 4 and with read-write
// access. Being inline, the list exists once however many sources include the header.
inline const QStringList kOutBlocks = {
    "bufferout OBJECT IDENTIFIER::= { data 5 }",
    "bufferoutblk1 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.1\" ::= { bufferout 1 }",
    "bufferoutblk2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.2\" ::= { bufferout 2 }",
    "bufferoutblk3 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.3\" ::= { bufferout 3 }",
    "bufferoutblk4 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.4\" ::= { bufferout 4 }",
    "bufferoutblk5 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.5\" ::= { bufferout 5 }",
    "bufferoutblk6 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.6\" ::= { bufferout 6 }",
    "bufferoutblk7 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.7\" ::= { bufferout 7 }",
    "bufferoutblk8 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"data block n.8\" ::= { bufferout 8 }",
    " bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }",
};

// Node 2 of application, beside data, which is node 1.
inline const QStringList kTrapsHead = {
    "traps OBJECT IDENTIFIER::= { application 2 }",
    " trapsval OBJECT IDENTIFIER::= { traps 1 }",
};
// clang-format on

} // namespace snmp_test
