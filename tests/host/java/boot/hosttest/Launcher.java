package hosttest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * The only class on the VM's class path. It loads the application's classes
 * through a class loader of their own, as an Android app's classes are
 * loaded, so that FindClass on a thread native code attached cannot see them.
 */
public final class Launcher {
  private Launcher() {}

  public static ClassLoader start(String appClasses) throws Exception {
    URL[] urls = {new File(appClasses).toURI().toURL()};
    ClassLoader loader = new URLClassLoader(urls, Launcher.class.getClassLoader());
    Class<?> app = Class.forName("org.enginetest.HostApp", true, loader);
    app.getMethod("loadNativeLibrary").invoke(null);
    return loader;
  }
}
