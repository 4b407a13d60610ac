#pragma once
/**
 * The entry rules of the exported functions. Each export reads the facade
 * pointer once, through one of these:
 *   EnterExport      clears the caller's last error; null (error 3) when the
 *                    library is not initialised - the rule of most exports;
 *   EnterQuiet       clears; null without error 3;
 *   EnterUncleared   does not clear; null with error 3;
 *   PeekFacade       neither clears nor sets 3.
 */
#include "CLastErrorTable.h"
#include "CSdkFacade.h"
#include "halbrek/SorvaneError.h"

inline CSdkFacade* EnterExport() {
    SetSdkError(SORVANE_OK);
    CSdkFacade* facade = GetSdkFacade();
    if (!facade)
        SetSdkError(SORVANE_ERR_NOT_INIT);
    return facade;
}

inline CSdkFacade* EnterQuiet() {
    SetSdkError(SORVANE_OK);
    return GetSdkFacade();
}

inline CSdkFacade* EnterUncleared() {
    CSdkFacade* facade = GetSdkFacade();
    if (!facade)
        SetSdkError(SORVANE_ERR_NOT_INIT);
    return facade;
}

inline CSdkFacade* PeekFacade() {
    return GetSdkFacade();
}
