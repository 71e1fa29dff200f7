#pragma once
// About box: product name, version, software and document codes, the maker's
// logo and web address. Its texts are fixed and do not follow the language.

#include <QDialog>

class QLabel;
class QPushButton;

class TFAbout final : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);

    // The about box takes no texts from the text table; kept so every window
    // answers the same call.
    void Set_Lang();
    // What each showing does; tests call it to run a showing without a screen.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Label4Click();

    QLabel *Image2 = nullptr;
    QLabel *I_Quelix = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *LbButton1 = nullptr;
};
