#pragma once
/** Progress bar over QProgressBar (range, position, step; StepIt wraps as on Windows). */
#include "CWnd.h"

class CProgressCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    int SetPos(int pos);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    int m_step = 10;
};
