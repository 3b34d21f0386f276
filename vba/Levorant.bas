Attribute VB_Name = "Levorant"
Option Explicit

#If VBA7 Then
    ' Office 2010 and later, 32-bit and 64-bit: LongPtr is as wide as a pointer.
    Private Declare PtrSafe Function TaxCalculator Lib "Levorant.dll" _
        (ByVal filingType As Long, ByVal income As LongPtr) As LongPtr
    Private Declare PtrSafe Function lstrlenW Lib "kernel32" (ByVal text As LongPtr) As Long
    Private Declare PtrSafe Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" _
        (ByVal destination As LongPtr, ByVal source As LongPtr, ByVal length As LongPtr)
#Else
    ' Office 2007 and earlier, always 32-bit.
    Private Declare Function TaxCalculator Lib "Levorant.dll" _
        (ByVal filingType As Long, ByVal income As Long) As Long
    Private Declare Function lstrlenW Lib "kernel32" (ByVal text As Long) As Long
    Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" _
        (ByVal destination As Long, ByVal source As Long, ByVal length As Long)
#End If

' The sentence for a filing type (1 to 4) and an income as the user typed it,
' or a number (a cell's value, for =EstimateTax(1, A2)).
Public Function EstimateTax(ByVal filingType As Long, ByVal income As Variant) As String
#If VBA7 Then
    Dim sentence As LongPtr
#Else
    Dim sentence As Long
#End If
    Dim text As String
    text = IncomeText(income)
    sentence = TaxCalculator(filingType, StrPtr(text))
    text = String$(lstrlenW(sentence), vbNullChar)
    CopyMemory StrPtr(text), sentence, LenB(text)
    EstimateTax = text
End Function

' The text the library reads for an income. A number is written by Str$, which
' always writes a decimal point (CStr, and VBA's own conversion of a number to
' a String, write the system's decimal separator, which the library does not
' read: 52500.75 would read as 52500 in a decimal-comma locale), without the
' blank Str$ puts before a number that is not negative. Str$ may write an
' exponent ("1E+15"), which the library reads too. A text passes unchanged.
Private Function IncomeText(ByVal income As Variant) As String
    Select Case VarType(income)
        Case vbByte, vbInteger, vbLong, vbSingle, vbDouble, vbCurrency, vbDecimal, 20 ' vbLongLong
            IncomeText = LTrim$(Str$(income))
        Case Else
            IncomeText = income
    End Select
End Function
