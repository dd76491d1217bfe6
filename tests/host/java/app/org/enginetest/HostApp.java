package org.enginetest;

/** Loads the native library from the application's class loader. */
public final class HostApp {
  private HostApp() {}

  public static void loadNativeLibrary() {
    // Linked into the test executable; the VM finds it by its
    // JNI_OnLoad_enginehosttest entry.
    System.loadLibrary("enginehosttest");
  }
}
