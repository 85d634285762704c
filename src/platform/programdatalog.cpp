/*
 * Defines the shipped-data log category; by default it prints only warnings and worse.
 */
#include "programdatalog.h"

Q_LOGGING_CATEGORY(lcProgramData, "zarvex.data", QtWarningMsg)
