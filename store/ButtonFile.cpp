// Loading and saving the button file. A save goes through a backup copy of the previous file
// (the extension replaced by three underscores); a failed save puts the previous file back. A
// load that finds the file missing or cut short, as a crash or a power cut in a save leaves it,
// takes the backup back when the backup itself reads whole; any other failure leaves both files
// as they are. A load that reads the file whole removes a backup left beside it.
#include <cstring>
#include <vector>

#include "bar/app/BarWnd.h"
#include "dialogs/Messages.h"
#include "store/SaveSteps.h"

// What reading a button file found.
struct PrpLoad {
    INT16 failure = 0;        // the message to show; 0 when the file was read whole
    INT16 cause = 0;          // the file-error cause, for the open message
    BOOL incomplete = FALSE;  // missing or ending early: what an interrupted save leaves
    BOOL rebuild = FALSE;     // icons taken under another display depth were made anew
    WORD fileCount = 0;       // the buttons the header announces
};

static void (*g_saveStepHook)(SaveStep) = nullptr;

void SetSaveStepHookForTest(void (*hook)(SaveStep step))
{
    g_saveStepHook = hook;
}

static void Reached(SaveStep step)
{
    if (g_saveStepHook)
        g_saveStepHook(step);
}

static CString BackupPathOf(const CString& path)
{
    INT16 dot = path.ReverseFind('.');
    if (dot < 0)
        return CString();
    return path.Left((INT16)(dot + 1)) + "___";
}

// A text of the file that fills its whole field without a zero is cut to the field's last
// byte, so that nothing reads on into the next field.
static void TerminateTexts(ButtonRecord& record)
{
    for (char* text : {record.szFile, record.szParameters, record.szIconFile, record.szWorkingDir})
        if (!memchr(text, 0, BUTTON_TEXT_SIZE))
            text[BUTTON_TEXT_SIZE - 1] = 0;
}

static BOOL FileExists(const char* path)
{
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

static void RemoveQuietly(const char* path)
{
    TRY {
        CFile::Remove(path);
    }
    CATCH(CFileException, e) {
    }
    END_CATCH
}

void CBarWnd::DiscardButtons()
{
    for (UINT i = 0; i < m_nButtons; ++i)
        delete m_pButtons[i];
    m_nButtons = 0;
}

// Reads the button file at `path` into the table. On failure the buttons read so far stay.
UINT CBarWnd::LoadButtonsFrom(const char* path, PrpLoad* load)
{
    m_nButtons = 0;
    *load = PrpLoad();

    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat, &error)) {
        load->failure = IDS_OPENPRP;
        load->cause = error.m_cause;
        load->incomplete = error.m_cause == CFileException::fileNotFound;
        return 0;
    }

    auto endsEarly = [&]() {
        load->failure = IDS_READPRP;
        load->incomplete = TRUE;
        return 0;
    };
    TRY {
        DWORD length = file.GetLength();
        DWORD position = sizeof(PrpHeader);
        PrpHeader header;
        if (file.Read(&header, sizeof header) != sizeof header)
            return endsEarly();
        if (header.magic[0] != PRP_MAGIC0 || header.magic[1] != PRP_MAGIC1) {
            load->failure = IDS_NOTCOMPATIBLE;
            return 0;
        }
        if (header.version != PRP_VERSION) {
            load->failure = IDS_WRONGVERSION;
            return 0;
        }
        // More records than the table holds: the first MAX_BUTTONS are loaded.
        load->fileCount = header.count;
        UINT count = header.count > MAX_BUTTONS ? MAX_BUTTONS : header.count;
        load->rebuild = header.colorBits != m_nColorBits;

        for (UINT i = 0; i < count; ++i) {
            CLaunchButton* button = new CLaunchButton;
            CRect empty(0, 0, 0, 0);
            if (!button->CreateButton(empty, this, i) || !button->m_hWnd) {
                delete button;
                load->failure = IDS_BUTTONCREATION;
                return 0;
            }
            ButtonRecord& record = button->m_record;
            if (file.Read(&record, sizeof record) != sizeof record) {
                delete button;
                return endsEarly();
            }
            TerminateTexts(record);
            position += sizeof record;
            button->m_hIcon = 0;
            if (record.szIconFile[0] && record.nIconDataSize) {
                WORD size = record.nIconDataSize;
                if (position + size > length) {
                    delete button;
                    return endsEarly();
                }
                if (!load->rebuild) {
                    // The image is taken from the file as it is; the icon file is not opened.
                    // Not zeroed first: the read fills the block, or it is freed.
                    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
                    if (block) {
                        void* bytes = ::GlobalLock(block);
                        UINT got = bytes ? file.Read(bytes, size) : 0;
                        ::GlobalUnlock(block);
                        if (got != size) {
                            ::GlobalFree(block);
                            delete button;
                            return endsEarly();
                        }
                        button->m_hIcon = block;
                    } else {
                        file.Seek(size, CFile::current);
                        record.nIconDataSize = 0;
                    }
                } else {
                    // Taken under another display depth: made anew from the icon file.
                    file.Seek(size, CFile::current);
                    record.nIconDataSize = 0;
                    HICON icon = ::ExtractIcon(AfxGetInstanceHandle(), record.szIconFile, (UINT)record.nIconIndex);
                    if (icon != 0 && icon != 1) {
                        button->m_hIcon = icon;
                        record.nIconDataSize = (WORD)::GlobalSize(icon);
                    }
                }
                position += size;
            } else {
                record.nIconDataSize = 0;
            }
            m_pButtons[i] = button;
            m_nButtons = i + 1;
        }
    }
    CATCH(CFileException, e) {
        // An error of the system call: the file is there but could not be read.
        load->failure = IDS_READPRP;
        return 0;
    }
    END_CATCH

    file.Close();
    return 1;
}

UINT CBarWnd::LoadButtons()
{
    HDC dc = ::GetDC(m_hWnd);
    m_nColorBits = (BYTE)::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(m_hWnd, dc);

    PrpLoad load;
    LoadButtonsFrom(m_strPrpPath, &load);
    CString backup = BackupPathOf(m_strPrpPath);
    BOOL backupExists = !backup.IsEmpty() && FileExists(backup);
    if (load.failure && load.incomplete && backupExists) {
        // An interrupted save: the good copy is the backup, if it reads whole.
        PrpLoad fromBackup;
        DiscardButtons();
        if (LoadButtonsFrom(backup, &fromBackup)) {
            TRY {
                if (FileExists(m_strPrpPath))
                    CFile::Remove(m_strPrpPath);
                CFile::Rename(backup, m_strPrpPath);
            }
            CATCH(CFileException, e) {
                // The buttons are in the table all the same; the next save writes them.
            }
            END_CATCH
            load = fromBackup;
        } else {
            DiscardButtons();
            LoadButtonsFrom(m_strPrpPath, &load);
        }
    } else if (!load.failure && backupExists) {
        // Left by a save that ended after its new file was whole.
        RemoveQuietly(backup);
    }
    if (load.failure) {
        ShowMessage(this, (UINT)load.failure, MB_ICONSTOP, load.cause);
        return 0;
    }
    if (load.fileCount > MAX_BUTTONS)
        ShowMessage(this, IDS_TOOMANYBUTTONS, MB_ICONINFORMATION, (UINT)load.fileCount);
    if (load.rebuild)
        SaveButtons();
    RelayoutButtons();
    return 1;
}

UINT CBarWnd::SaveButtons()
{
    CString backup = BackupPathOf(m_strPrpPath);
    if (backup.IsEmpty()) {
        ShowMessage(this, IDS_SAVEPRP, MB_ICONSTOP);
        return 0;
    }

    TRY {
        if (FileExists(backup)) {
            Reached(SaveStep::RemovingStaleBackup);
            CFile::Remove(backup);
        }
        if (FileExists(m_strPrpPath)) {
            CFile::Rename(m_strPrpPath, backup);
            Reached(SaveStep::Renamed);
        }
    }
    CATCH(CFileException, e) {
        if (e->m_cause != CFileException::fileNotFound) {
            ShowMessage(this, IDS_SAVEPRP, MB_ICONSTOP);
            return 0;
        }
    }
    END_CATCH

    auto restoreBackup = [&]() {
        TRY {
            if (FileExists(backup))
                CFile::Rename(backup, m_strPrpPath);
        }
        CATCH(CFileException, e) {
        }
        END_CATCH
    };

    CFile file;
    CFileException error;
    if (!file.Open(m_strPrpPath, CFile::modeCreate | CFile::modeWrite, &error)) {
        restoreBackup();
        ShowMessage(this, IDS_OPENPRP, MB_ICONSTOP, error.m_cause);
        return 0;
    }

    TRY {
        PrpHeader header{};
        header.magic[0] = PRP_MAGIC0;
        header.magic[1] = PRP_MAGIC1;
        header.version = PRP_VERSION;
        header.colorBits = m_nColorBits;
        header.count = (WORD)m_nButtons;
        file.Write(&header, sizeof header);
        for (UINT i = 0; i < m_nButtons; ++i) {
            if (i == 1)
                Reached(SaveStep::Writing);
            const CLaunchButton* button = m_pButtons[i];
            file.Write(&button->m_record, sizeof button->m_record);
            WORD size = button->m_record.nIconDataSize;
            if (!size)
                continue;
            const void* bytes = ::GlobalLock(button->m_hIcon);
            if (bytes) {
                TRY {
                    file.Write(bytes, size);
                }
                CATCH(CFileException, e) {
                    ::GlobalUnlock(button->m_hIcon);
                    throw new CFileException(e->m_cause, e->m_lOsError);
                }
                END_CATCH
                ::GlobalUnlock(button->m_hIcon);
            } else {
                std::vector<char> zeros(size);
                file.Write(zeros.data(), size);
            }
        }
        // On the disk before the backup goes.
        Reached(SaveStep::Syncing);
        file.Flush();
    }
    CATCH(CFileException, e) {
        file.Abort();
        TRY {
            CFile::Remove(m_strPrpPath);
        }
        CATCH(CFileException, e2) {
        }
        END_CATCH
        restoreBackup();
        ShowMessage(this, IDS_SAVEPRP, MB_ICONSTOP);
        return 0;
    }
    END_CATCH

    file.Close();
    if (FileExists(backup)) {
        Reached(SaveStep::RemovingBackup);
        RemoveQuietly(backup);
    }
    return 1;
}
