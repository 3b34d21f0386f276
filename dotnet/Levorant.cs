// Levorant.cs -- the Levorant tax estimate library for .NET hosts.
//
// Copy this file into a project. The native library is loaded by the name
// "Levorant": Levorant.dll on Windows, libLevorant.so on Linux, found beside
// the application first, then on the system's library path.
using System;
using System.Runtime.InteropServices;

namespace Levorant
{
    /// <summary>The filing types: the values that select a bracket table.</summary>
    public enum FilingType
    {
        Single = 1,
        MarriedJointly = 2,
        MarriedSeparately = 3,
        HeadOfHousehold = 4,
    }

    /// <summary>Estimates a yearly United States federal income tax (2021 brackets).</summary>
    public static class TaxEstimator
    {
        /// <summary>
        /// The sentence that estimates the tax on one income, for example
        /// "The income taxes on a yearly income of $100000.00 is $22000.00
        /// with a 22.00 % tax bracket rate." A filing type other than 1 to 4
        /// and a null income each get a sentence that says so.
        /// </summary>
        /// <param name="filingType">The filing type's value, 1 to 4.</param>
        /// <param name="income">The income as the user typed it; the library
        /// reads the longest decimal number at its start, up to the first NUL
        /// character. Null stands for no income.</param>
        public static string Estimate(int filingType, string income)
        {
            // The sentence is the calling thread's own until it calls again:
            // it is copied into a managed string at once.
            return Marshal.PtrToStringUni(NativeMethods.TaxCalculator(filingType, income));
        }

        /// <inheritdoc cref="Estimate(int, string)"/>
        public static string Estimate(FilingType filingType, string income)
        {
            return Estimate((int)filingType, income);
        }
    }

    internal static class NativeMethods
    {
        // The income goes as NUL-terminated UTF-16 (CharSet.Unicode) and the
        // sentence comes back as a pointer into the library's storage, which
        // the caller must not free: hence IntPtr rather than string. The
        // calling convention stays at its default, Winapi: __stdcall on 32-bit
        // x86 Windows, which is what the DLL uses there, and the C convention
        // everywhere else.
        [DllImport("Levorant", CharSet = CharSet.Unicode, ExactSpelling = true)]
        internal static extern IntPtr TaxCalculator(int filingType, string income);
    }
}
