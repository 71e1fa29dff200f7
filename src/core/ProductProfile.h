#pragma once
// The product's constants, and the values left as settings of this product
// profile (maker's web host, device protection code, PROFINET identifiers,
// MIB registration, SNMP community names). Tests change the mutable ones,
// for instance to point the version check at a loopback server.

#include "KtBuildInfo.h"

#include <QString>
#include <QStringList>

namespace kt {

struct ProductProfile {
    // Fixed identity of this product.
    QString windowTitle = QStringLiteral("ZantorTec - Configurator KT40318 - DALI / CAN ");
    QString swCode = QStringLiteral("KT40318");
    QString swDesc = QStringLiteral("DALI / CAN - Converter");
    QString swVersion = QStringLiteral(KT_VERSION); // set once in CMakeLists.txt
    QString deviceCode = QStringLiteral("KG40318");

    // Maker's web host (scheme http), used for the version check, the
    // download page and the home page; `webPort` 0 means the default port.
    QString webHost = QStringLiteral("www.zantortec.com");
    int webPort = 0;
    QString webAddressShown = QStringLiteral("www.zantortec.com");
    int versionCheckTimeoutMs = 5000;

    // Device protection code written into the updater job file.
    QString protectionCode = QStringLiteral("0x5A3");

    // PROFINET identifiers (each "0x" and four hexadecimal digits).
    QString profinetVendorId = QStringLiteral("0x02C1");
    QString profinetDeviceId = QStringLiteral("0x0318");

    // MIB registration of the maker.
    QString mibOrganization = QStringLiteral("ZantorTec");
    QStringList mibContactInfo = {QStringLiteral("ZantorTec"), QStringLiteral("Technical support")};
    QString mibEnterpriseNumber = QStringLiteral("99999");

    // SNMP community names offered by the trap editor, and the default one.
    QStringList snmpCommunities = {QStringLiteral("public"), QStringLiteral("private")};
    QString snmpDefaultCommunity = QStringLiteral("public");
};

ProductProfile &profile();

} // namespace kt
