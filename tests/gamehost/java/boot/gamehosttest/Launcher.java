package gamehosttest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * The only class on the VM's class path. It loads the app's classes through a
 * class loader of their own, as an Android app's are, and has the app load
 * the game's native library from there.
 */
public final class Launcher {
  private Launcher() {}

  public static ClassLoader start(String appClasses) throws Exception {
    URL[] urls = {new File(appClasses).toURI().toURL()};
    ClassLoader loader = new URLClassLoader(urls, Launcher.class.getClassLoader());
    Class<?> app = Class.forName("com.ruvo.mombaby.AppHelper", true, loader);
    app.getMethod("loadGame").invoke(null);
    return loader;
  }
}
