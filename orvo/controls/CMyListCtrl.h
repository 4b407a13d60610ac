#pragma once
/**
 * CMyListCtrl: the report list of the add-device dialog. It looks and scrolls
 * as CMyLsitCtrl but leaves clicks on its check boxes alone and keeps no
 * clicked row. GUI thread only.
 */
#include "CSkinListCtrl.h"

class CMyListCtrl : public CSkinListCtrl {};
