// An executable file (in practice the running program's own) mapped
// read-only, with its resource tree; the data of a resource can be replaced
// and the whole written out as a new executable.
#pragma once
#include <windows.h>

#include "base/mapped_file.h"
#include "personalise/pe_image.h"

class CExeImage : public CPeImage {
public:
    CExeImage();
    ~CExeImage();
    CExeImage(const CExeImage&) = delete;
    CExeImage& operator=(const CExeImage&) = delete;

    // Opens, maps and reads the file. False when it cannot be opened or
    // mapped, is not a sound PE32 file with resources, or is not laid out
    // as the writer rebuilds it.
    bool Open(const wchar_t* path);

    // Writes the new executable into output, which the caller opened and
    // closes. False when nothing is open or anything could not be written
    // completely. The file stays mapped until the image goes.
    bool Write(HANDLE output);

private:
    void Close();

    CMappedFile m_file;
};
