#pragma once

// The identifiers of kestrin.exe's resources, shared by kestrin.rc and the code that loads them.
// Plain defines: the resource compiler reads this file too.
#define KESTRIN_ICON 1
