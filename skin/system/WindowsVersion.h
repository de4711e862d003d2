// The Windows version predicates of the skin engine, for a given version (tables of cases) and for the running
// system, whose version comes from the seam (ControlSeam().Version), so that a test can stand in an older system.
#pragma once

// The running system's version: Major from the low byte of the system's version number, Minor from the next.
void GetWindowsVersion(int& Major, int& Minor);

bool IsW7(int Major, int Minor);
// 6.2, or any later major version (6.3 is not).
bool IsW8(int Major, int Minor);
bool IsVistaOS(int Major, int Minor);
bool IsWXP(int Major, int Minor);
// 5.1 or any later major version.
bool CheckWXP(int Major, int Minor);
// 5.0 to 5.2 or any later major version: layered windows are there.
bool CheckW2KWXP(int Major, int Minor);

bool IsW7();
bool IsW8();
bool IsVistaOS();
bool IsWXP();
bool CheckWXP();
bool CheckW2KWXP();
