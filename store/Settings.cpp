// The eight settings of the bar in section [Skimbell] of the settings file beside the program.
#include "bar/app/BarWnd.h"

static const char kSection[] = "Skimbell";

static void WriteIntSetting(const char* section, const char* key, INT16 value, const char* path)
{
    char text[16];
    wsnprintf16(text, sizeof text, "%d", value);
    ::WritePrivateProfileString(section, key, text, path);
}

static INT16 ReadIntSetting(const char* key, INT16 def, const char* path)
{
    // The unsigned result keeps the stored bits: a stored -12 reads back as -12.
    return (INT16)::GetPrivateProfileInt(kSection, key, def, path);
}

void CBarWnd::ReadSettings()
{
    m_nX = ReadIntSetting("X", 50, m_strIniPath);
    m_nY = ReadIntSetting("Y", 50, m_strIniPath);
    m_nXButtons = ReadIntSetting("XButtons", 5, m_strIniPath);
    m_nYButtons = ReadIntSetting("YButtons", 3, m_strIniPath);
    m_bSaveSettings = ReadIntSetting("SaveSettings", 1, m_strIniPath);
    m_bOnTop = ReadIntSetting("OnTop", 0, m_strIniPath);
    m_bCaptionize = ReadIntSetting("Captionize", 0, m_strIniPath);
    m_bDropDown = ReadIntSetting("DropDown", 0, m_strIniPath);
    // The grid needs at least one column and one row; a hand-edited 0 or negative count
    // counts as 1.
    if (m_nXButtons < 1)
        m_nXButtons = 1;
    if (m_nYButtons < 1)
        m_nYButtons = 1;
}

void CBarWnd::WriteSettings(BOOL bForce)
{
    const char* path = m_strIniPath;
    if (m_bSaveSettings || bForce) {
        WriteIntSetting(kSection, "X", m_nX, path);
        WriteIntSetting(kSection, "Y", m_nY, path);
        WriteIntSetting(kSection, "XButtons", m_nXButtons, path);
        WriteIntSetting(kSection, "YButtons", m_nYButtons, path);
        WriteIntSetting(kSection, "OnTop", m_bOnTop, path);
        WriteIntSetting(kSection, "Captionize", m_bCaptionize, path);
        WriteIntSetting(kSection, "DropDown", m_bDropDown, path);
    } else {
        // Saving is off: the stored row count is only raised, when it no longer holds all the
        // buttons at the present column count.
        float q = (float)((double)m_nButtons / (double)m_nXButtons);
        UINT stored = ::GetPrivateProfileInt(kSection, "YButtons", 3, path);
        if ((double)stored < (double)q)
            WriteIntSetting(kSection, "YButtons", m_nYButtons, path);
    }
    WriteIntSetting(kSection, "SaveSettings", m_bSaveSettings, path);
}
