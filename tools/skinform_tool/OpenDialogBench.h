// skinform_tool opendlgbench [FILES] [answers|views]: the open dialog on a folder of many files, the time to its
// first painted list against enumerating the same folder through the shell without a view, then the program's
// longest answer to another process while the pickers list a folder of that many files and one of that many folders,
// and while the sound picker's view changes during and after its fill, beside the answers with no dialog at work
// (see OpenDialogBench.cpp); "answers" runs only the answers, "views" only those of the view changes.
#pragma once

#include <windows.h>

#include <string>

int OpenDialogBench(int Files, const std::wstring& Part);
// The bench's probe process: asks Target with SendMessageTimeout(WM_NULL) every 20 ms and appends each question's
// start and answer (ms on the performance counter, two doubles) to File until the event StopName is set.
int AnswerProbe(HWND Target, const std::wstring& File, const std::wstring& StopName);
