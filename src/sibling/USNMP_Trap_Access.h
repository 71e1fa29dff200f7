/*
 * Declares the dialog for editing the SNMP read and write tables.
 */
#pragma once

#include <QDialog>

class TFSNMP_Trap_Access final : public QDialog {
    Q_OBJECT
public:
    explicit TFSNMP_Trap_Access(QWidget *parent = nullptr);
    void Set_Lang();
};
