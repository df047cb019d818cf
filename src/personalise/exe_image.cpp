#include "personalise/exe_image.h"

#include <new>

#include "personalise/file_sink.h"

CExeImage::CExeImage() {}

CExeImage::~CExeImage()
{
    Close();
}

void CExeImage::Close()
{
    // The tree and the view read the mapping: they go first.
    Forget();
    m_file.Close();
}

bool CExeImage::Open(const wchar_t* path)
{
    Close();
    if (m_file.Open(path) != kMapped || !Parse(m_file.Bytes(), m_file.Size()) || !HasWriterLayout()) {
        // Nothing of a refused file stays open or readable.
        Close();
        return false;
    }
    return true;
}

bool CExeImage::Write(HANDLE output)
{
    if (output == nullptr || output == INVALID_HANDLE_VALUE || Root() == nullptr)
        return false;
    CFileSink* sink = new (std::nothrow) CFileSink(output);
    if (sink == nullptr)
        return false;
    bool written = WriteExecutable(this, sink);
    bool flushed = sink->Flush();
    delete sink;
    return written && flushed;
}
